/*
 * Turns toolkr-sim's command line into SimOptions and applies them to a SimPrinter.
 * parseSimOptions() declares every option on a QCommandLineParser and checks values one by one. It
 * returns at the first bad one with a message in parsed.error. applySimOptions() then pushes the
 * options into the printer: plain setters first, then batches of SimState changes through
 * printer.update(). Later steps there can overwrite registers that --register set earlier.
 * simUsage() builds the help text from the model table and the control channel's help.
 */
#include "sim/cli/SimOptions.h"

#include "platform/Cp1252.h"
#include "sim/PrinterModels.h"
#include "sim/PrinterSpeeds.h"
#include "sim/SimControl.h"
#include "sim/SimPrinter.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>

namespace toolkr::sim {

namespace {

// Lists kPrinterModels' names in table order, comma separated, for the help text and the model
// errors.
QString modelNames() {
    QStringList names;
    for (const auto& model : kPrinterModels) {
        names << QString::fromUtf8(model.name.data(), static_cast<qsizetype>(model.name.size()));
    }
    return names.join(QStringLiteral(", "));
}

// A whole non-negative number, or -1.
int wholeNumber(const QString& text) {
    // QString::toInt fails on text such as "12ms" or an empty value, so these give -1 just like a
    // negative number, and callers treat -1 as refused.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

// Leaves `out` untouched when the text does not fit; the caller reports the whole option.
bool parseError(const QString& text, std::pair<CommandKey, int>& out) {
    // The pattern is an optional letter, a command code of one to three digits, '=', then an error
    // of one to three digits. For example, "f235=072" yields letter 'F', code 235 and error 72.
    static const QRegularExpression shape(QStringLiteral("^([A-Za-z])?(\\d{1,3})=(\\d{1,3})$"));
    const auto match = shape.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    const int code = match.captured(2).toInt();
    const int error = match.captured(3).toInt();
    // The pattern allows codes up to 999, so anything above 255 is refused here, and error 0 is
    // refused too.
    if (code > 255 || error == 0) {
        return false;
    }
    // Without a letter the key stays as anyFs() built it, with only its code set.
    CommandKey key = CommandKey::anyFs();
    key.code = code;
    if (!match.captured(1).isEmpty()) {
        key.letter = match.captured(1).toUpper().at(0).toLatin1();
    }
    out = {key, error};
    return true;
}

// Leaves `out` untouched when the text does not fit.
bool parseRegister(const QString& text, std::pair<int, std::string>& out) {
    // The register number must be exactly three digits. Everything after the first '=' is the
    // text, so "078=A=B" sets "A=B".
    static const QRegularExpression shape(QStringLiteral("^(\\d{3})=(.*)$"));
    const auto match = shape.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    // A text that cannot be encoded in Windows-1252 refuses the whole option.
    const auto bytes = toCp1252(match.captured(2));
    if (!bytes) {
        return false;
    }
    // The number's leading zeros fall away: "078" becomes register 78.
    out = {match.captured(1).toInt(), *bytes};
    return true;
}

}  // namespace

QString simUsage() {
    // %1 takes the model names and %2 the control channel's help. Every line of that help after
    // the first gets four more spaces, and the first gets four spaces prepended, so it nests under
    // --control.
    return QStringLiteral(
               "Uso: toolkr-sim --model MODELO [opções]\n"
               "\n"
               "Simula uma impressora KORVEN num pseudo-terminal. A primeira linha da saída é\n"
               "o caminho do terminal, que a ferramenta abre como porta serial.\n"
               "\n"
               "  --model MODELO      modelo da impressora: %1\n"
               "  --speed BAUD        velocidade da impressora (9600, 19200, 38400, 57600,\n"
               "                      115200, 230400); padrão 9600\n"
               "  --link CAMINHO      cria CAMINHO como link simbólico para o terminal\n"
               "                      (removido ao sair)\n"
               "  --firmware VVRRPP   versão do software básico, seis dígitos (ex.: 010400)\n"
               "  --mit               impressora em modo de intervenção técnica (MIT)\n"
               "  --log               mostra em stderr, em hexadecimal, cada quadro recebido\n"
               "                      e cada resposta enviada\n"
               "  --silent            nunca responde\n"
               "  --slow MS           espera MS milissegundos antes de cada resposta\n"
               "  --split             envia cada resposta em duas partes, com uma pausa\n"
               "  --split-gap MS      pausa entre as partes com --split; padrão 300\n"
               "  --print-time MS     duração da impressão da Leitura X; padrão 1500\n"
               "  --drawer-time MS    tempo em que a gaveta fica aberta após ESC \"p100\";\n"
               "                      padrão 2000\n"
               "  --insert-after MS   estação de autenticação (KR-2400 e ORBE 3; vazia ao\n"
               "                      iniciar): uma autenticação espera o documento; este põe\n"
               "                      um documento MS milissegundos após o início da espera\n"
               "                      (sem ele, só pelo controle: insert)\n"
               "  --remove-after MS   tira o documento MS milissegundos após autenticá-lo\n"
               "                      (sem ele, só pelo controle: remove)\n"
               "  --jam               o documento enrosca: autenticações falham com 147 até\n"
               "                      um CAN (byte 24), que também descarta uma autenticação\n"
               "                      em espera e sempre recebe uma resposta\n"
               "  --error CMD=CODIGO  responde o erro CODIGO a todo comando CMD; CMD é o código\n"
               "                      do comando, com ou sem a letra (F235=072 ou 235=72);\n"
               "                      pode repetir\n"
               "                      ESC190=NN: a troca de emulação responde \":E\" e NN\n"
               "  --logo ARQUIVO.bin  começa com o logotipo desse arquivo de envio\n"
               "  --register NNN=TEXTO  define o texto de um registrador; pode repetir\n"
               "  --status N.B        liga o bit B (8, 4, 2 ou 1) do nibble N (1 a 14) do\n"
               "                      status; pode repetir\n"
               "  --clock-offset S    relógio da impressora S segundos à frente do PC\n"
               "                      (negativo: atrás); padrão 0\n"
               "  --clock-text TEXTO  o registrador 066 (relógio) responde TEXTO até o\n"
               "                      relógio ser acertado\n"
               "  --no-user           sem usuário (contribuinte) gravado\n"
               "  --user-password SENHA  senha da gravação do usuário; padrão 12345678\n"
               "  --mfd-password SENHA   senha do cadastro da MFD; padrão 87654321\n"
               "  --new-mfd           MFD nova, ainda não cadastrada (\"MFD não iniciada\")\n"
               "  --mfd-serial SERIE  número de série da MFD, 20 dígitos\n"
               "  --serial TEXTO      número de série da impressora (registrador 078), para\n"
               "                      distinguir impressoras simuladas lado a lado\n"
               "  --no-mfd-serial     não responde à leitura do número de série da MFD\n"
               "  --mfd-docs N        a MFD com N documentos de cada tipo, em N dias, cada\n"
               "                      dia fechado por uma Redução Z (padrão: 3 dias)\n"
               "  --split-marker      nas leituras da MFD e da MF, envia 0xFF e CR do fim\n"
               "                      em rajadas separadas\n"
               "  --readout-gap BYTES:MS  nas leituras, pausa MS após cada BYTES bytes\n"
               "  --pace              envia no ritmo de uma linha serial (velocidade/10 bytes\n"
               "                      por segundo) e informa o ritmo mantido\n"
               "  --drop-unread MS    descarta o que o programa não ler em MS milissegundos\n"
               "                      (padrão 1000), como uma linha serial sem controle de\n"
               "                      fluxo; ao encerrar, informa quantos bytes perdeu\n"
               "  --hostile SEMENTE   responde mal de propósito (bytes ao acaso, respostas\n"
               "                      cortadas, de outro comando, atrasadas, sem fim); a mesma\n"
               "                      SEMENTE repete as mesmas respostas\n"
               "  --control CAMINHO   lê comandos de controle, um por linha, de CAMINHO (um\n"
               "                      pipe nomeado criado e removido pelo simulador) ou, com\n"
               "                      \"-\", da entrada padrão:\n"
               "%2"
               "  -h, --help          mostra esta ajuda\n"
               "\n"
               "Respostas da autenticação (ESC y, Y, }) conforme o registrador 138: modo\n"
               "próprio, o formato FS; \"    KR-070\": byte 6, \"0\", código em dois dígitos,\n"
               "\"00\" (sucesso \"00000\"); \"     KR-03\": falhas \":E\" e dois dígitos. Em\n"
               "outros modelos, erro 174; a frontal (slip) onde não há, erro 173.\n"
               "\n"
               "Sinais: SIGUSR1 desliga ou liga a impressora; SIGINT e SIGTERM encerram.\n"
               "Código de saída: 0 ao encerrar, 1 em falha, 2 em uso incorreto.\n")
        .arg(modelNames(), controlHelp()
                               .replace(QStringLiteral("\n  "), QStringLiteral("\n      "))
                               .prepend(QStringLiteral("    ")));
}

// Returns at the first problem with parsed.error set and the options only partly filled, so
// callers must check error, and then help, before using them.
ParsedSimOptions parseSimOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    // Options after a stray positional argument are still parsed as options, so that argument is
    // reported by the check below.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption model(QStringLiteral("model"), {}, QStringLiteral("MODELO"));
    const QCommandLineOption speed(QStringLiteral("speed"), {}, QStringLiteral("BAUD"));
    const QCommandLineOption link(QStringLiteral("link"), {}, QStringLiteral("CAMINHO"));
    const QCommandLineOption firmware(QStringLiteral("firmware"), {}, QStringLiteral("VERSAO"));
    const QCommandLineOption mit(QStringLiteral("mit"));
    const QCommandLineOption log(QStringLiteral("log"));
    const QCommandLineOption silent(QStringLiteral("silent"));
    const QCommandLineOption slow(QStringLiteral("slow"), {}, QStringLiteral("MS"));
    const QCommandLineOption split(QStringLiteral("split"));
    const QCommandLineOption splitGap(QStringLiteral("split-gap"), {}, QStringLiteral("MS"));
    const QCommandLineOption printTime(QStringLiteral("print-time"), {}, QStringLiteral("MS"));
    const QCommandLineOption drawerTime(QStringLiteral("drawer-time"), {}, QStringLiteral("MS"));
    const QCommandLineOption insertAfter(QStringLiteral("insert-after"), {}, QStringLiteral("MS"));
    const QCommandLineOption removeAfter(QStringLiteral("remove-after"), {}, QStringLiteral("MS"));
    const QCommandLineOption jam(QStringLiteral("jam"));
    const QCommandLineOption error(QStringLiteral("error"), {}, QStringLiteral("CMD=CODIGO"));
    const QCommandLineOption reg(QStringLiteral("register"), {}, QStringLiteral("NNN=TEXTO"));
    const QCommandLineOption status(QStringLiteral("status"), {}, QStringLiteral("N.B"));
    const QCommandLineOption clockOffset(QStringLiteral("clock-offset"), {}, QStringLiteral("S"));
    const QCommandLineOption clockText(QStringLiteral("clock-text"), {}, QStringLiteral("TEXTO"));
    const QCommandLineOption noUser(QStringLiteral("no-user"));
    const QCommandLineOption userPassword(QStringLiteral("user-password"), {},
                                          QStringLiteral("SENHA"));
    const QCommandLineOption mfdPassword(QStringLiteral("mfd-password"), {},
                                         QStringLiteral("SENHA"));
    const QCommandLineOption newMfd(QStringLiteral("new-mfd"));
    const QCommandLineOption mfdSerial(QStringLiteral("mfd-serial"), {}, QStringLiteral("SERIE"));
    const QCommandLineOption noMfdSerial(QStringLiteral("no-mfd-serial"));
    const QCommandLineOption serial(QStringLiteral("serial"), {}, QStringLiteral("TEXTO"));
    const QCommandLineOption hostile(QStringLiteral("hostile"), {}, QStringLiteral("SEMENTE"));
    const QCommandLineOption control(QStringLiteral("control"), {}, QStringLiteral("CAMINHO"));
    const QCommandLineOption logo(QStringLiteral("logo"), {}, QStringLiteral("ARQUIVO"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption mfdDocs(QStringLiteral("mfd-docs"), {}, QStringLiteral("N"));
    const QCommandLineOption splitMarker(QStringLiteral("split-marker"));
    const QCommandLineOption pace(QStringLiteral("pace"));
    const QCommandLineOption dropUnread(QStringLiteral("drop-unread"), {}, QStringLiteral("MS"));
    const QCommandLineOption readoutGap(QStringLiteral("readout-gap"), {},
                                        QStringLiteral("BYTES:MS"));
    // Every option declared above must appear in this list, or parse() reports it as unknown.
    parser.addOptions({model,   speed,        link,        firmware,    mit,         log,
                       silent,  slow,         split,       splitGap,    printTime,   error,
                       reg,     status,       hostile,     control,     clockOffset, clockText,
                       noUser,  userPassword, mfdPassword, newMfd,      mfdSerial,   noMfdSerial,
                       mfdDocs, splitMarker,  readoutGap,  pace,        logo,        drawerTime,
                       help,    serial,       insertAfter, removeAfter, jam,         dropUnread});

    ParsedSimOptions parsed;
    SimOptions& o = parsed.options;
    // A failed parse is either an unknown option, reported by its first name, or another parser
    // error, such as a missing value, reported with the parser's own text.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        parsed.error = unknown.isEmpty()
                           ? QStringLiteral("opção sem valor: %1").arg(parser.errorText())
                           : QStringLiteral("opção desconhecida: %1").arg(unknown.first());
        return parsed;
    }
    // --help wins over every check below, even a missing --model, but not over an unknown option.
    if (parser.isSet(help)) {
        o.help = true;
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.error =
            QStringLiteral("argumento inesperado: %1").arg(parser.positionalArguments().first());
        return parsed;
    }
    if (!parser.isSet(model)) {
        parsed.error = QStringLiteral("informe o modelo com --model (%1)").arg(modelNames());
        return parsed;
    }
    // findSimModel yields nullptr for a name that is not in the table.
    o.model = findSimModel(parser.value(model).toStdString());
    if (o.model == nullptr) {
        parsed.error = QStringLiteral("modelo desconhecido: %1 (modelos: %2)")
                           .arg(parser.value(model), modelNames());
        return parsed;
    }
    if (parser.isSet(speed)) {
        // Text that is not a whole number becomes -1 and goes to printerRunsAt like any other
        // rate.
        o.speed = wholeNumber(parser.value(speed));
        if (!printerRunsAt(o.speed)) {
            parsed.error = QStringLiteral("velocidade não suportada: %1").arg(parser.value(speed));
            return parsed;
        }
    }
    // value() of an unset option is empty, so without --link the path stays empty and PtyCable
    // makes no link.
    o.linkPath = parser.value(link).toStdString();
    if (parser.isSet(firmware)) {
        static const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
        if (!sixDigits.match(parser.value(firmware)).hasMatch()) {
            parsed.error = QStringLiteral("versão de firmware deve ter seis dígitos: %1")
                               .arg(parser.value(firmware));
            return parsed;
        }
        o.firmware = parser.value(firmware).toStdString();
    }
    o.mit = parser.isSet(mit);
    o.log = parser.isSet(log);
    o.silent = parser.isSet(silent);
    o.split = parser.isSet(split);
    // Each millisecond option writes straight into its SimOptions field through the pointer pair,
    // and unset options keep the field's default. Any value that is not a whole number of zero or
    // more stops parsing, named by its option, as "--slow espera milissegundos: abc".
    for (const auto& [option, target] :
         {std::pair{&slow, &o.slowMs}, std::pair{&splitGap, &o.splitGapMs},
          std::pair{&printTime, &o.printMs}, std::pair{&drawerTime, &o.drawerMs},
          std::pair{&insertAfter, &o.insertAfterMs}, std::pair{&removeAfter, &o.removeAfterMs},
          std::pair{&dropUnread, &o.dropUnreadMs}}) {
        if (parser.isSet(*option)) {
            *target = wholeNumber(parser.value(*option));
            if (*target < 0) {
                parsed.error = QStringLiteral("--%1 espera milissegundos: %2")
                                   .arg(option->names().first(), parser.value(*option));
                return parsed;
            }
        }
    }
    if (parser.isSet(mfdDocs)) {
        // Zero, a negative number and non-numeric text all fall below 1 and are refused.
        o.mfdDocs = wholeNumber(parser.value(mfdDocs));
        if (o.mfdDocs < 1) {
            parsed.error = QStringLiteral("--mfd-docs espera um número de documentos: %1")
                               .arg(parser.value(mfdDocs));
            return parsed;
        }
    }
    o.jam = parser.isSet(jam);
    o.splitMarker = parser.isSet(splitMarker);
    o.pace = parser.isSet(pace);
    if (parser.isSet(readoutGap)) {
        // Exactly one ':' is allowed, so "4096:200" gives 4096 bytes and 200 ms, while "4096" and
        // "1:2:3" fail. The byte count must be at least 1, but the pause may be 0.
        const QStringList parts = parser.value(readoutGap).split(QLatin1Char(':'));
        const int bytes = parts.size() == 2 ? wholeNumber(parts[0]) : -1;
        const int ms = parts.size() == 2 ? wholeNumber(parts[1]) : -1;
        if (bytes < 1 || ms < 0) {
            parsed.error = QStringLiteral("--readout-gap espera BYTES:MS (ex.: 4096:200): %1")
                               .arg(parser.value(readoutGap));
            return parsed;
        }
        o.readoutGapBytes = bytes;
        o.readoutGapMs = ms;
    }
    // Each --error value is tried first as ESC190=NN, case insensitive. A later ESC190 replaces an
    // earlier one, while ordinary entries accumulate in o.errors in command-line order.
    for (const QString& text : parser.values(error)) {
        static const QRegularExpression emulation(QStringLiteral("^ESC190=(\\d{1,2})$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (const auto match = emulation.match(text); match.hasMatch()) {
            o.emulationRefusal = match.captured(1).toInt();
            // "0" and "00" match the pattern but are refused here.
            if (o.emulationRefusal == 0) {
                parsed.error =
                    QStringLiteral("--error ESC190=NN espera NN de 01 a 99: %1").arg(text);
                return parsed;
            }
            continue;
        }
        std::pair<CommandKey, int> failure;
        if (!parseError(text, failure)) {
            parsed.error =
                QStringLiteral("--error espera CMD=CODIGO (ex.: F235=072): %1").arg(text);
            return parsed;
        }
        o.errors.push_back(failure);
    }
    // Registers are kept in command-line order, and applySimOptions sets them in that same order.
    for (const QString& text : parser.values(reg)) {
        std::pair<int, std::string> value;
        if (!parseRegister(text, value)) {
            parsed.error =
                QStringLiteral("--register espera NNN=TEXTO em Windows-1252: %1").arg(text);
            return parsed;
        }
        o.registers.push_back(value);
    }
    o.logoFile = parser.value(logo).toStdString();
    for (const QString& text : parser.values(status)) {
        std::pair<int, int> bit;
        // Each N.B pair is kept in order, and the first one that parseStatusBit refuses stops
        // parsing.
        if (!parseStatusBit(text, bit)) {
            parsed.error = QStringLiteral("--status espera NIBBLE.BIT (ex.: 6.2): %1").arg(text);
            return parsed;
        }
        o.statusBits.push_back(bit);
    }
    if (parser.isSet(clockOffset)) {
        bool ok = false;
        // Unlike the millisecond options, a negative offset is valid here; only non-numeric text
        // fails.
        o.clockOffsetSeconds = parser.value(clockOffset).toInt(&ok);
        if (!ok) {
            parsed.error = QStringLiteral("--clock-offset espera segundos (ex.: -200): %1")
                               .arg(parser.value(clockOffset));
            return parsed;
        }
    }
    if (parser.isSet(clockText)) {
        const auto bytes = toCp1252(parser.value(clockText));
        // An empty text is refused as well as one outside Windows-1252.
        if (!bytes || bytes->empty()) {
            parsed.error = QStringLiteral("--clock-text espera um texto em Windows-1252: %1")
                               .arg(parser.value(clockText));
            return parsed;
        }
        o.clockText = *bytes;
    }
    o.noUser = parser.isSet(noUser);
    o.newMfd = parser.isSet(newMfd);
    o.noMfdSerial = parser.isSet(noMfdSerial);
    // Passwords must be exactly eight printable ASCII characters with no space, so "abc 1234" and
    // "1234567" both fail.
    static const QRegularExpression eightCharacters(QStringLiteral("^[\\x21-\\x7E]{8}$"));
    for (const auto& [option, target] :
         {std::pair{&userPassword, &o.userPassword}, std::pair{&mfdPassword, &o.mfdPassword}}) {
        if (parser.isSet(*option)) {
            if (!eightCharacters.match(parser.value(*option)).hasMatch()) {
                parsed.error = QStringLiteral("--%1 espera oito caracteres: %2")
                                   .arg(option->names().first(), parser.value(*option));
                return parsed;
            }
            *target = parser.value(*option).toStdString();
        }
    }
    if (parser.isSet(mfdSerial)) {
        static const QRegularExpression twentyDigits(QStringLiteral("^\\d{20}$"));
        if (!twentyDigits.match(parser.value(mfdSerial)).hasMatch()) {
            parsed.error =
                QStringLiteral("--mfd-serial espera 20 dígitos: %1").arg(parser.value(mfdSerial));
            return parsed;
        }
        o.mfdSerial = parser.value(mfdSerial).toStdString();
    }
    if (parser.isSet(serial)) {
        const QString text = parser.value(serial);
        // The length is counted in the characters Qt holds, from 1 to 21.
        if (text.isEmpty() || text.size() > 21) {
            parsed.error = QStringLiteral("--serial espera de 1 a 21 caracteres: %1").arg(text);
            return parsed;
        }
        o.serial = text.toStdString();
    }
    if (parser.isSet(hostile)) {
        bool ok = false;
        // toUInt refuses negative values and anything beyond the unsigned range, so "-1" fails.
        const uint seed = parser.value(hostile).toUInt(&ok);
        if (!ok) {
            parsed.error =
                QStringLiteral("--hostile espera um número: %1").arg(parser.value(hostile));
            return parsed;
        }
        o.hostileSeed = seed;
    }
    if (parser.isSet(control)) {
        o.controlPath = parser.value(control).toStdString();
        // An empty value such as "--control=" is refused; "-" selects standard input.
        if (o.controlPath.empty()) {
            parsed.error = QStringLiteral("--control espera um caminho ou -");
            return parsed;
        }
    }
    return parsed;
}

// Takes the options as parseSimOptions left them and checks nothing again.
void applySimOptions(const SimOptions& options, SimPrinter& printer) {
    // Registers go in first, so the steps below that set registers 78, 90 to 92, 103, 104 and 106
    // can overwrite a --register for the same number.
    for (const auto& [number, text] : options.registers) {
        printer.setRegister(number, text);
    }
    if (!options.firmware.empty()) {
        printer.setFirmware(options.firmware);
    }
    printer.setSpeed(options.speed);
    printer.setMitMode(options.mit);
    for (const auto& [nibble, bit] : options.statusBits) {
        printer.setStatusBit(nibble, bit, true);
    }
    printer.setPrintDuration(std::chrono::milliseconds(options.printMs));
    printer.setDrawerTime(std::chrono::milliseconds(options.drawerMs));
    using std::chrono::milliseconds;
    // A negative value, which parsing never accepts from the command line, leaves the timer unset.
    printer.setInsertAfter(options.insertAfterMs < 0
                               ? std::nullopt
                               : std::optional(milliseconds(options.insertAfterMs)));
    printer.setRemoveAfter(options.removeAfterMs < 0
                               ? std::nullopt
                               : std::optional(milliseconds(options.removeAfterMs)));
    printer.setJammed(options.jam);
    printer.setSilent(options.silent);
    printer.setAnswerDelay(std::chrono::milliseconds(options.slowMs));
    // Without --split, setSplitAnswers is never called, so --split-gap alone changes nothing.
    if (options.split) {
        printer.setSplitAnswers(std::chrono::milliseconds(options.splitGapMs));
    }
    // Each --error entry is handed to failAlways in command-line order.
    for (const auto& [command, code] : options.errors) {
        printer.failAlways(command, code);
    }
    // The emulation refusal is passed on even when no ESC190 option was given, carrying the
    // field's default.
    printer.update([&](SimState& state) { state.setEmulationRefusal(options.emulationRefusal); });
    printer.update([&options](SimState& state) {
        state.setClockOffset(std::chrono::seconds(options.clockOffsetSeconds));
        state.setClockText(options.clockText);
        if (options.noUser) {
            state.setStatusBit(kStatusNoUser, true);
            // Registers 90 to 92 are blanked to twenty spaces each, together with the status bit
            // set just above.
            for (const int reg : {90, 91, 92}) {
                state.setRegister(reg, std::string(20, ' '));
            }
        }
        if (!options.userPassword.empty()) {
            state.setUserPassword(options.userPassword);
        }
        if (!options.mfdPassword.empty()) {
            state.setMfdPassword(options.mfdPassword);
        }
        if (!options.mfdSerial.empty()) {
            state.setMfdSerial(options.mfdSerial);
        }
        if (!options.serial.empty()) {
            state.setRegister(78, options.serial);
        }
        if (options.newMfd) {
            // The new MFD is not in the registration list until FS 'M' 207 puts it there.
            state.setStatusBit(kStatusMfdNotStarted, true);
            // The new MFD's serial is the current one with its last digit stepped, wrapping 9 to 0
            // without carry, so ...12 becomes ...13 and ...19 becomes ...10. An explicit
            // --mfd-serial, already set above, is kept as given.
            std::string serial = state.mfdSerial();
            serial.back() = serial.back() == '9' ? '0' : static_cast<char>(serial.back() + 1);
            if (options.mfdSerial.empty()) {
                state.setMfdSerial(serial);
            }
        }
        // Cleared by --no-mfd-serial, so the serial read then gets silence.
        state.setMfdSerialAnswered(!options.noMfdSerial);
    });
    printer.setHostile(options.hostileSeed);
    printer.update([&options](SimState& state) {
        if (options.mfdDocs > 0) {
            state.mfd().prefill(options.mfdDocs);
            // The documents printed next follow the pre-filled ones.
            state.setLastCoo(static_cast<int>(state.mfd().lastCoo()));
            // The memory's size (104) holds what is stored (the high pointer, 106) twice over.
            const std::uint64_t used = state.mfd().storedBytes();
            // The size starts at 8 MiB and doubles until it is at least twice the stored bytes.
            // For example, 5,000,000 stored gives 16,777,216, written "01000000" in 104, with
            // "004C4B40" in 106.
            std::uint64_t size = 8U << 20;
            while (size < 2 * used) {
                size *= 2;
            }
            char hex[24];
            std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(size));
            state.setRegister(104, hex);
            std::snprintf(hex, sizeof hex, "%08llX", static_cast<unsigned long long>(used));
            state.setRegister(106, hex);
            // Register 103 gets the unused share of the size in ten-thousandths, as five digits.
            // With the numbers above, 11,777,216 × 10000 / 16,777,216 = 7019, written "07019".
            std::snprintf(hex, sizeof hex, "%05llu",
                          static_cast<unsigned long long>((size - used) * 10000 / size));
            state.setRegister(103, hex);
        }
        // The readout shape is set on every run, so without --readout-gap or --split-marker it
        // takes the options' defaults.
        state.mfd().shape() = {static_cast<std::size_t>(options.readoutGapBytes),
                               std::chrono::milliseconds(options.readoutGapMs),
                               options.splitMarker};
    });
}

}  // namespace toolkr::sim
