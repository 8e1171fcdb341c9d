// The configuration file (".c2k") on the command line: `config show` prints a file without a
// printer, `config save` writes the printer's configuration into one.

#include "cli/CliCommand.h"
#include "cli/ConfigSend.h"
#include "config/ConfigDiff.h"
#include "config/ConfigReading.h"
#include "config/ConfigRecord.h"
#include "config/ConfigSheets.h"
#include "link/LinkTurn.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1252.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QFile>
#include <QJsonArray>

namespace toolkr {

namespace {

// This text is printed when check rejects the words for show, save or diff. The words for send are
// checked by checkConfigSend instead.
const QString kUsage = QStringLiteral(
    "uso: config show ARQUIVO | config save ARQUIVO | config diff ARQUIVO | config send ARQUIVO "
    "[--ecf NNN] "
    "[--increment] [--no-header] [--logo ARQUIVO] [--bank ARQUIVO] [--serial-copy PASTA]\n");

// Reads and checks a configuration file; a message and nothing when it cannot be used.
std::optional<ConfigRecord> readConfigFile(CliContext& cli, const QString& path) {
    QFile file(path);
    // When the file cannot be opened, or the decoder refuses it, the problem is reported through
    // the session's messages under the title "Erro". The caller turns the empty result into
    // ExitRefused.
    if (!file.open(QIODevice::ReadOnly)) {
        cli.session.messages.error(QStringLiteral("Arquivo de Configuração Inexistente"),
                                   QStringLiteral("Erro"));
        return std::nullopt;
    }
    ConfigReadResult read = decodeConfigRecord(file.readAll());
    if (!read.record) {
        // The decoder's own reason is shown unchanged.
        cli.session.messages.error(read.problem, QStringLiteral("Erro"));
        return std::nullopt;
    }
    return std::move(read.record);
}

QJsonArray rowsJson(const TableSheet& sheet) {
    QJsonArray rows;
    for (const QStringList& row : sheet.rows) {
        // The first cell of each row is dropped from the JSON; for example, a row {"a","b","c"}
        // becomes ["a","b"]... rather, ["b","c"]. An empty row becomes an empty array.
        rows.append(QJsonArray::fromStringList(row.mid(1)));
    }
    return rows;
}

// Writes the sheet under its title to the text output, and puts the same rows under `key` in the
// command's JSON data. A payment-method sheet also adds its first linked payment to both outputs.
void printSheet(CliContext& cli, const char* title, const char* key, const TableSheet& sheet) {
    cli.out << QString::fromUtf8(title) << '\n';
    for (const QString& line : sheetLines(sheet)) {
        cli.out << line << '\n';
    }
    cli.data.insert(QLatin1String(key), rowsJson(sheet));
    if (sheet.kind == TableKind::PaymentMethods) {
        cli.out << "1a. FP Vinc: " << sheet.firstLinked << '\n';
        cli.data.insert(QStringLiteral("firstLinkedPayment"), sheet.firstLinked);
    }
    cli.out << '\n';
}

// Only the text output uses these Portuguese words; the JSON stores the booleans themselves.
QString flag(bool set) {
    return set ? QStringLiteral("sim") : QStringLiteral("não");
}

// Texts without their padding; the address's lines shown one a line.
QString trimmedEnd(const QString& text) {
    qsizetype end = text.size();
    // This trims only at the end, removing spaces and any character below a space. For example,
    // "Loja  \r\n" becomes "Loja". Leading characters and inner CR LF pairs stay as they are.
    while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] < QLatin1Char(' '))) {
        --end;
    }
    return text.left(end);
}

void printOptions(CliContext& cli, const ConfigRecord& record) {
    // The text output and the JSON object list the same fields in the same order. A field added to
    // one list must also be added to the other.
    const std::pair<const char*, QString> lines[] = {
        {"Nome do Programa Aplicativo", trimmedEnd(record.applicationName)},
        {"Nome singular", trimmedEnd(record.currencySingular)},
        {"Nome plural", trimmedEnd(record.currencyPlural)},
        {"Fração singular", trimmedEnd(record.fractionSingular)},
        {"Fração plural", trimmedEnd(record.fractionPlural)},
        {"Identificação da Loja", record.storeId},
        {"Desconto em ISSQN", flag(record.issqnDiscount)},
        {"Descrição em 1 linha", flag(record.oneLineDescription)},
        {"Imprime zeros não signif. na Qtde", flag(record.quantityZeros)},
        {"Imprime 3º zero não signif. no Valor", flag(record.valueZero)},
        {"Impressão antecipada do clichê", flag(record.earlyHeader)},
        {"Separação entre documentos", record.linesBetweenDocuments},
        {"Guilhotina habilitada", flag(record.guillotine)},
        {"Linhas acionamento guilhotina", record.guillotineLines},
        {"Tipo de corte", QString(QLatin1Char(record.cutType))},
    };
    cli.out << "Configurações\n";
    for (const auto& [caption, value] : lines) {
        cli.out << QString::fromUtf8(caption) << ": " << value << '\n';
    }
    QJsonObject options{
        {QStringLiteral("applicationName"), trimmedEnd(record.applicationName)},
        {QStringLiteral("currencySingular"), trimmedEnd(record.currencySingular)},
        {QStringLiteral("currencyPlural"), trimmedEnd(record.currencyPlural)},
        {QStringLiteral("fractionSingular"), trimmedEnd(record.fractionSingular)},
        {QStringLiteral("fractionPlural"), trimmedEnd(record.fractionPlural)},
        {QStringLiteral("storeId"), record.storeId},
        {QStringLiteral("issqnDiscount"), record.issqnDiscount},
        {QStringLiteral("oneLineDescription"), record.oneLineDescription},
        {QStringLiteral("quantityZeros"), record.quantityZeros},
        {QStringLiteral("valueZero"), record.valueZero},
        {QStringLiteral("earlyHeader"), record.earlyHeader},
        {QStringLiteral("linesBetweenDocuments"), record.linesBetweenDocuments},
        {QStringLiteral("guillotine"), record.guillotine},
        {QStringLiteral("guillotineLines"), record.guillotineLines},
        {QStringLiteral("cutType"), QString(QLatin1Char(record.cutType))},
    };
    cli.data.insert(QStringLiteral("options"), options);
}

int show(CliContext& cli, const QString& path) {
    // This path opens no port, so its only failure is a file that cannot be read or decoded.
    const std::optional<ConfigRecord> record = readConfigFile(cli, path);
    if (!record) {
        return ExitRefused;
    }
    ConfigSheets sheets;
    clearSheet(sheets.paymentMethods);
    fillSheets(*record, sheets);
    printSheet(cli, "Alíquotas", "taxRates", sheets.taxRates);
    printSheet(cli, "Formas de Pagamento", "paymentMethods", sheets.paymentMethods);
    printSheet(cli, "Relatório Gerencial", "reportNames", sheets.reportNames);
    printSheet(cli, "C N F N V", "totalizerNames", sheets.totalizerNames);
    printOptions(cli, *record);

    const QString company = trimmedEnd(record->companyName);
    const QString trade = trimmedEnd(record->tradeName);
    const QString address = trimmedEnd(record->address);
    cli.out << "\nClichê\n"
            << "Razão Social: " << company << '\n'
            << "Nome Fantasia: " << trade << '\n'
            << "Endereço/Tel:\n";
    // The address keeps its CR LF breaks inside. The text output prints each part indented on its
    // own line, while the JSON keeps the address as one string with the breaks.
    for (const QString& line : address.split(QStringLiteral("\r\n"))) {
        cli.out << "  " << line << '\n';
    }
    cli.data.insert(QStringLiteral("header"), QJsonObject{{QStringLiteral("companyName"), company},
                                                          {QStringLiteral("tradeName"), trade},
                                                          {QStringLiteral("address"), address}});

    // The three fields are decoded differently: the ECF number as Latin-1, the model family
    // through its caption, and the version from CP1252.
    const QString ecf = QString::fromLatin1(record->ecfNumber);
    const QString family = modelFamilyCaption(record->modelFamily);
    const QString version = fromCp1252(record->version);
    cli.out << "\nNúm. ECF: " << ecf << '\n'
            << "Modelo: " << family << '\n'
            << "Versão: " << version << '\n';
    cli.data.insert(QStringLiteral("ecfNumber"), ecf);
    cli.data.insert(QStringLiteral("modelFamily"), family);
    cli.data.insert(QStringLiteral("version"), version);
    return ExitOk;
}

// The printer's configuration into `path`, never over an existing file without --yes.
int save(CliContext& cli, const QString& path) {
    // mayReplaceFile runs first, so a replacement that is refused stops the command before any
    // port is opened. ConnectPrinter is then asked to identify the printer as well as connect.
    if (!mayReplaceFile(cli.session.messages, path) || !ConnectPrinter(cli, true)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    // The link's turn is held for the whole read, so no other sender can interleave its frames
    // with it.
    const LinkTurn turn = link.waitTurn();
    ConfigRecord record;
    QString problem;
    if (!ReadConfigRecord(link, record, problem)) {
        const QString silent = QStringLiteral("Erro ao ler programação da IF!");
        // The reader's problem is shown under the general message only when it adds something. If
        // the problem is empty or identical to the general message, the general line appears
        // alone; a problem "X" gives the general line, then CR LF, then "X".
        cli.session.messages.error(problem == silent || problem.isEmpty()
                                       ? silent
                                       : silent + QStringLiteral("\r\n") + problem);
        return ExitRefused;
    }
    // When encodeConfigRecord returns nothing, `problem` holds its reason. Otherwise the save's
    // result replaces `problem`, and an empty result means the file was written.
    const std::optional<QByteArray> bytes = encodeConfigRecord(record, problem);
    if (bytes) {
        problem = saveFileAtomically(path, *bytes);
    }
    if (!problem.isEmpty()) {
        cli.session.messages.error(problem);
        return ExitRefused;
    }
    cli.out << "Arquivo gravado: " << path << '\n';
    cli.data.insert(QStringLiteral("file"), path);
    return ExitOk;
}

// The printer's configuration compared with a file's, as importing would show both.
int diff(CliContext& cli, const QString& path) {
    const std::optional<ConfigRecord> file = readConfigFile(cli, path);
    // The file is read and checked before connecting, so a bad file never opens the port.
    if (!file || !ConnectPrinter(cli, true)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    const LinkTurn turn = link.waitTurn();
    ConfigRecord printer;
    QString problem;
    if (!ReadConfigRecord(link, printer, problem)) {
        cli.session.messages.error(QStringLiteral("Erro ao ler programação da IF!"));
        return ExitRefused;
    }
    // The comparison uses the model of the connected printer.
    const QStringList lines = diffConfigRecords(printer, *file, link.printer().model());
    for (const QString& line : lines) {
        cli.out << line << '\n';
    }
    if (lines.isEmpty()) {
        cli.out << "Nenhuma diferença.\n";
    }
    cli.data.insert(QStringLiteral("differences"), QJsonArray::fromStringList(lines));
    // Any difference makes the exit code ExitRefused, so the exit code alone tells whether the
    // printer and the file match.
    return lines.isEmpty() ? ExitOk : ExitRefused;
}

bool check(const QStringList& args, QTextStream& err) {
    // "send" and everything after it go to checkConfigSend, which receives the words that follow
    // "send".
    if (!args.isEmpty() && args[0] == QLatin1String("send")) {
        return checkConfigSend(args.mid(1), err);
    }
    const QStringList subcommands = {QStringLiteral("show"), QStringLiteral("save"),
                                     QStringLiteral("diff")};
    // Exactly two words are accepted: the subcommand and the file, as in "config show a.c2k".
    // Given no words, this check prints kUsage, and that is what `help config` shows as the
    // command's reference.
    if (args.size() != 2 || !subcommands.contains(args[0])) {
        err << kUsage;
        return false;
    }
    return true;
}

int config(CliContext& cli, const QStringList& args) {
    // run is called only after check has passed, both on the command line and in a batch, so
    // args[0] always exists here.
    if (args[0] == QLatin1String("send")) {
        return sendConfigFromCli(cli, args.mid(1));
    }
    // The command is registered for several ports, so this check rejects more than one port for
    // every subcommand except send.
    if (cli.portList.size() > 1) {  // only `send` works on several printers
        cli.err << "config " << args[0] << " trabalha com uma impressora: dê --port uma vez só\n";
        return ExitUsage;
    }
    if (args[0] == QLatin1String("diff")) {
        return diff(cli, args[1]);
    }
    return args[0] == QLatin1String("save") ? save(cli, args[1]) : show(cli, args[1]);
}

}  // namespace

void addConfigCommands(CliCommands& commands) {
    // `show` opens no port; `save` connects itself.
    commands.push_back(
        {QStringLiteral("config"),
         QStringLiteral("show ARQUIVO | save ARQUIVO | diff ARQUIVO | send ARQUIVO [OPÇÕES]"),
         QStringLiteral("arquivo de configuração (*.c2k): mostra um arquivo, grava "
                        "nele a configuração da impressora (--yes substitui) ou o "
                        "envia a uma impressora em MIT (--yes confirma)"),
         false, false, config, check,
         QStringLiteral(
             "toolkr-cli config send c2k/loja.c2k --ecf 001 --increment --yes --port COM1"),
         true});
}

}  // namespace toolkr
