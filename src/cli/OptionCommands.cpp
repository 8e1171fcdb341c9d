// Commands on the printer's options and header: `option ...` and `header ...`, each running
// the operation of the "Editar Dados" button it stands for.

#include "cli/CliCommand.h"
#include "cli/CouponArguments.h"
#include "config/OptionOperations.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QJsonArray>
#include <QJsonObject>

namespace toolkr {

namespace {

// Builds the `option` and `header` commands from two tables of subcommand entries, each holding a
// name, a usage line, the flags that take values, a word-count range, an optional value check and
// a runner. A command's check finds the entry named by the first argument, parses the rest with
// parseCouponArguments, enforces the word range and then runs the entry's problem function. Its
// run step repeats that lookup and parse, then calls the runner. Runners that change only some
// fields first read the printer's current block under the link's turn, overwrite the given fields
// and send the whole block back. Each send's outcome becomes an exit code.
struct OptionSubcommand {
    const char* name;
    const char* usage;
    // Flags handed to parseCouponArguments as the ones carrying values. Runners read them with
    // args.value or, for the repeatable --address, with args.values.
    QStringList valued;
    // Inclusive bounds on the plain words left after parsing. parse rejects other counts with the
    // usage line before the problem function runs, so a problem function may index words up to
    // minWords - 1.
    int minWords;
    int maxWords;
    // Values beyond their shape: the reason, empty when fine.
    std::function<QString(const CouponArguments&)> problem;
    // Performs the subcommand on arguments that parse has accepted and returns the process exit
    // code.
    std::function<int(CliContext&, const CouponArguments&)> run;
};

// Only an Accepted send gives ExitOk; every other outcome becomes ExitRefused.
int exitFor(SendOutcome outcome) {
    return outcome == SendOutcome::Accepted ? ExitOk : ExitRefused;
}

QString yesNo(bool on) {
    return on ? QStringLiteral("sim") : QStringLiteral("não");
}

// Exact, case-sensitive match, so "ON" is refused.
bool isOnOff(const QString& text) {
    return text == QLatin1String("on") || text == QLatin1String("off");
}

// "" when every given on|off option is on or off.
QString onOffProblem(const CouponArguments& args, const QStringList& options) {
    for (const QString& option : options) {
        // Stops at the first bad option in list order, so only one problem is reported.
        if (args.has(option) && !isOnOff(args.value(option))) {
            return QStringLiteral("%1 espera on ou off").arg(option);
        }
    }
    return {};
}

// Sets `target` from an on|off option when given.
void applyOnOff(const CouponArguments& args, const QString& option, bool& target) {
    if (args.has(option)) {
        // Any value other than "on" sets false, which is why onOffProblem must have accepted the
        // value first.
        target = args.value(option) == QLatin1String("on");
    }
}

// Accepts at most two characters that toInt reads as a non-negative number. "7" and "07" pass,
// "100" fails on length and "-1" fails on sign. An absent option is no problem.
QString twoDigitsProblem(const CouponArguments& args, const QString& option) {
    if (!args.has(option)) {
        return {};
    }
    const QString value = args.value(option);
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || value.size() > 2 || number < 0) {
        return QStringLiteral("%1 espera um número de 00 a 99").arg(option);
    }
    return {};
}

// Left-pads with zeros to two characters, so "7" becomes "07"; longer text is left as it is.
QString twoDigits(const QString& typed) {
    return typed.rightJustified(2, QLatin1Char('0'));
}

// The connected printer's model number, compared with ModelKR35L and passed to the read and
// panel-visibility helpers.
int model(CliContext& cli) {
    return cli.session.printer.link.printer().model();
}

// Runs a read under the link's turn, telling the reading error when the printer is silent.
template <typename Read>
bool readUnderTurn(CliContext& cli, Read read) {
    // The turn lives in this optional until the function returns, so every block the read touches
    // is read under one turn. When no turn is granted, turnOrTell is left to report it and nothing
    // is added here.
    const std::optional<LinkTurn> turn = cli.session.printer.link.turnOrTell();
    if (!turn) {
        return false;
    }
    // A failed read is reported as optionReadProblem, so callers only need to return ExitRefused.
    if (!read(cli.session.printer.link)) {
        cli.session.messages.error(optionReadProblem());
        return false;
    }
    return true;
}

// Maps the stored code-page character to its display name, the inverse of codePageCode. Any
// unknown character is shown as ISO 8859-1, matching codePageCode's '0' default.
const char* codePageName(char page) {
    switch (page) {
        case '1':
            return "CP 850";
        case '2':
            return "Abicomp";
        case '3':
            return "CP 437";
        default:
            return "ISO 8859-1";
    }
}

// --- option show

void printLine(CliContext& cli, const QString& label, const QString& value) {
    cli.out << label << ": " << value << '\n';
}

// Reads all four blocks in one turn. Because of &&, a failing block skips the later reads and the
// command prints nothing. Text goes to cli.out under the window's labels, and the same values go
// into cli.data under config1, config2, header and operator.
int show(CliContext& cli, const CouponArguments&) {
    const int printerModel = model(cli);
    Config1Values one;
    Config2Values two;
    HeaderValues header;
    OperatorValues op;
    if (!readUnderTurn(cli, [&](Link& link) {
            return ReadConfig1(link, printerModel, one) && ReadConfig2(link, printerModel, two) &&
                   ReadHeaderValues(link, printerModel, header) && ReadOperatorValues(link, op);
        })) {
        return ExitRefused;
    }
    cli.out << "Configurações 1\n";
    printLine(cli, QStringLiteral("Nome do Programa Aplicativo"), one.applicationName);
    // Labels pair with currency names by index, so the name array must hold no more than these
    // four entries.
    const char* currencyLabels[] = {"Nome singular", "Nome plural", "Fração singular",
                                    "Fração plural"};
    for (std::size_t i = 0; i < one.currencyNames.size(); ++i) {
        printLine(cli, QString::fromUtf8(currencyLabels[i]), one.currencyNames[i].trimmed());
    }
    printLine(cli, QStringLiteral("Identificação da Loja"), one.storeId);
    // Only models for which calculationPanelShown is true show the calculation criterion, both in
    // the text and in the JSON.
    if (calculationPanelShown(printerModel)) {
        printLine(
            cli, QStringLiteral("Critério de Cálculo"),
            one.truncation ? QStringLiteral("Truncamento") : QStringLiteral("Arredondamento"));
    }
    cli.out << "\nConfigurações 2\n";
    printLine(cli, QStringLiteral("Desconto em ISSQN"), yesNo(two.issqnDiscount));
    printLine(cli, QStringLiteral("Descrição em 1 linha"), yesNo(two.oneLineDescription));
    printLine(cli, QStringLiteral("Imprime zeros não signif. na Qtde"), yesNo(two.quantityZeros));
    printLine(cli, QStringLiteral("Imprime 3º zero não signif. no Valor"), yesNo(two.valueZero));
    printLine(cli, QStringLiteral("Separação entre documentos"), two.separation);
    printLine(cli, QStringLiteral("Linhas acionamento guilhotina"), two.cutLines);
    printLine(cli, QStringLiteral("Impressão antecipada do clichê"), yesNo(two.earlyHeader));
    printLine(cli, QStringLiteral("Guilhotina habilitada"), yesNo(two.guillotine));
    // The cut kind is printed only when cutButtonsShown accepts this model and guillotine setting.
    if (cutButtonsShown(printerModel, two.guillotine)) {
        printLine(cli, QStringLiteral("Corte"),
                  two.partialCut ? QStringLiteral("Corte Parcial") : QStringLiteral("Corte Total"));
    }
    printLine(cli, QStringLiteral("Horário de Verão"), yesNo(two.daylightSaving));
    printLine(cli, QStringLiteral("Nº. casas Qtde"), two.quantityDecimals);
    printLine(cli, QStringLiteral("Nº. casas Valor"), two.valueDecimals);
    printLine(cli, QStringLiteral("Descrição Moeda"), two.currencySymbol);
    cli.out << "\nEditor de Clichê\n";
    printLine(cli, QStringLiteral("Razão Social"), header.company);
    printLine(cli, QStringLiteral("Nome Fantasia"), header.trade);
    printLine(cli, QStringLiteral("Endereço/Tel"),
              QString(header.address).replace(QLatin1Char('\n'), QLatin1String(" / ")));
    cli.out << "\nOperador/Code Page\n";
    printLine(cli, QStringLiteral("Identificação do Operador"), op.operatorName);
    printLine(cli, QStringLiteral("Página de código"),
              QString::fromUtf8(codePageName(op.codePage)));
    printLine(cli, QStringLiteral("Emulação"),
              op.emulation == '3' ? QStringLiteral("KR-03") : QStringLiteral("KR-070"));

    QJsonArray currency;
    for (const QString& name : one.currencyNames) {
        currency.append(name.trimmed());
    }
    QJsonObject config1{{QStringLiteral("applicationName"), one.applicationName},
                        {QStringLiteral("currencyNames"), currency},
                        {QStringLiteral("storeId"), one.storeId}};
    if (calculationPanelShown(printerModel)) {
        config1.insert(QStringLiteral("calculation"),
                       one.truncation ? QStringLiteral("truncate") : QStringLiteral("round"));
    }
    // The JSON folds the guillotine switch and the cut kind into one value, using the words that
    // `document --guillotine` accepts. It is "off" when disabled, "on" before ModelKR35L, and
    // "partial" or "total" otherwise.
    QString guillotine = QStringLiteral("off");
    if (two.guillotine) {
        guillotine = printerModel < ModelKR35L ? QStringLiteral("on")
                     : two.partialCut          ? QStringLiteral("partial")
                                               : QStringLiteral("total");
    }
    cli.data.insert(QStringLiteral("config1"), config1);
    cli.data.insert(QStringLiteral("config2"),
                    QJsonObject{{QStringLiteral("issqnDiscount"), two.issqnDiscount},
                                {QStringLiteral("oneLineDescription"), two.oneLineDescription},
                                {QStringLiteral("quantityZeros"), two.quantityZeros},
                                {QStringLiteral("valueZero"), two.valueZero},
                                {QStringLiteral("separation"), two.separation},
                                {QStringLiteral("cutLines"), two.cutLines},
                                {QStringLiteral("earlyHeader"), two.earlyHeader},
                                {QStringLiteral("guillotine"), guillotine},
                                {QStringLiteral("daylightSaving"), two.daylightSaving},
                                {QStringLiteral("quantityDecimals"), two.quantityDecimals},
                                {QStringLiteral("valueDecimals"), two.valueDecimals},
                                {QStringLiteral("currencySymbol"), two.currencySymbol}});
    cli.data.insert(QStringLiteral("header"),
                    QJsonObject{{QStringLiteral("company"), header.company},
                                {QStringLiteral("trade"), header.trade},
                                {QStringLiteral("address"), header.address}});
    cli.data.insert(
        QStringLiteral("operator"),
        QJsonObject{{QStringLiteral("name"), op.operatorName},
                    {QStringLiteral("codePage"), QString::fromUtf8(codePageName(op.codePage))},
                    {QStringLiteral("emulation"),
                     op.emulation == '3' ? QStringLiteral("KR-03") : QStringLiteral("KR-070")}});
    return ExitOk;
}

// --- sends

int currencyNames(CliContext& cli, const CouponArguments& args) {
    Config1Values values;
    // With four words the names are replaced. With none, the only other count the problem check
    // lets through, the names of a fresh Config1Values are sent.
    if (args.words.size() == 4) {
        for (int i = 0; i < 4; ++i) {
            values.currencyNames[static_cast<std::size_t>(i)] = args.words[i];
        }
    }
    return exitFor(SendCurrencyNames(cli.session, values.currencyNames));
}

int printing(CliContext& cli, const CouponArguments& args) {
    Config2Values values;
    // Reads the current block first so that options not given keep the printer's values. Only the
    // typed on|off flags are overwritten before the whole block is sent back.
    if (!readUnderTurn(cli, [&](Link& link) { return ReadConfig2(link, model(cli), values); })) {
        return ExitRefused;
    }
    applyOnOff(args, QStringLiteral("--issqn-discount"), values.issqnDiscount);
    applyOnOff(args, QStringLiteral("--one-line"), values.oneLineDescription);
    applyOnOff(args, QStringLiteral("--qty-zeros"), values.quantityZeros);
    applyOnOff(args, QStringLiteral("--value-zero"), values.valueZero);
    return exitFor(SendPrintingOptions(cli.session, values));
}

int document(CliContext& cli, const CouponArguments& args) {
    // Checked before any read, so a model mismatch ends as a usage error without taking the link.
    // "partial" and "total" need ModelKR35L or later.
    const QString cut = args.value(QStringLiteral("--guillotine"));
    if ((cut == QLatin1String("partial") || cut == QLatin1String("total")) &&
        model(cli) < ModelKR35L) {
        cli.err << "option document: --guillotine partial|total só nos modelos 4 em diante; use "
                   "on ou off\n";
        return ExitUsage;
    }
    Config2Values values;
    if (!readUnderTurn(cli, [&](Link& link) { return ReadConfig2(link, model(cli), values); })) {
        return ExitRefused;
    }
    if (args.has(QStringLiteral("--separation"))) {
        // The value has passed twoDigitsProblem, so padding yields two characters; for example,
        // "3" is sent as "03".
        values.separation = twoDigits(args.value(QStringLiteral("--separation")));
    }
    if (args.has(QStringLiteral("--cut-lines"))) {
        values.cutLines = twoDigits(args.value(QStringLiteral("--cut-lines")));
    }
    // An empty value means the flag was not given. "off" and "on" only switch the guillotine and
    // keep the cut kind read from the printer. "partial" and "total" enable it and also set the
    // kind.
    if (!cut.isEmpty()) {
        values.guillotine = cut != QLatin1String("off");
        if (cut == QLatin1String("partial") || cut == QLatin1String("total")) {
            values.partialCut = cut == QLatin1String("partial");
        }
    }
    applyOnOff(args, QStringLiteral("--early-header"), values.earlyHeader);
    return exitFor(SendDocumentSettings(cli.session, values));
}

// Starts from a fresh Config2Values instead of reading the printer, and takes the two words
// unchanged, since decimalsProblem has already required their coerced form.
int decimals(CliContext& cli, const CouponArguments& args) {
    Config2Values values;
    values.quantityDecimals = args.words[0];
    values.valueDecimals = args.words[1];
    return exitFor(SendDecimals(cli.session, values));
}

// Case-insensitive. Every name except KR-03 maps to '2', and after emulationProblem the only such
// name left is KR-070.
char emulationCode(const QString& name) {
    return name.toUpper() == QLatin1String("KR-03") ? '3' : '2';
}

// Case-insensitive. ISO-8859-1, like any unmatched name, gives '0'.
char codePageCode(const QString& name) {
    const QString upper = name.toUpper();
    if (upper == QLatin1String("CP850")) {
        return '1';
    }
    if (upper == QLatin1String("ABICOMP")) {
        return '2';
    }
    if (upper == QLatin1String("CP437")) {
        return '3';
    }
    return '0';
}

// Compares in upper case, so "kr-03" and "cp850" are accepted. The emulation is checked first, and
// only its problem is reported when both words are wrong.
QString emulationProblem(const CouponArguments& args) {
    const QString emulation = args.words.value(0).toUpper();
    const QString page = args.words.value(1).toUpper();
    const QStringList pages = {QStringLiteral("ISO-8859-1"), QStringLiteral("CP850"),
                               QStringLiteral("ABICOMP"), QStringLiteral("CP437")};
    if (emulation != QLatin1String("KR-070") && emulation != QLatin1String("KR-03")) {
        return QStringLiteral("emulação KR-070 ou KR-03");
    }
    if (!pages.contains(page)) {
        return QStringLiteral("página de código ISO-8859-1, CP850, ABICOMP ou CP437");
    }
    return {};
}

// Counts QString length in UTF-16 units. With what "XXXX" and width 4, the text "ABCDE" gives
// "XXXX com 5 caracteres; o máximo é 4". Text within the width gives an empty string.
QString lengthProblem(const QString& text, int width, const char* what) {
    return text.size() > width ? QStringLiteral("%1 com %2 caracteres; o máximo é %3")
                                     .arg(QString::fromUtf8(what))
                                     .arg(text.size())
                                     .arg(width)
                               : QString();
}

// A count is accepted only when the coercion helper leaves it unchanged, so text that the helper
// would adjust is refused instead of being silently changed.
QString decimalsProblem(const CouponArguments& args) {
    const QString quantity = args.words.value(0);
    const QString value = args.words.value(1);
    if (coercedQuantityDecimals(quantity) != quantity) {
        return QStringLiteral("QTDE de 2 a 4");
    }
    if (coercedValueDecimals(value) != value) {
        return QStringLiteral("VALOR 2 ou 3");
    }
    return {};
}

// --- header

int headerShow(CliContext& cli, const CouponArguments&) {
    HeaderValues header;
    const int printerModel = model(cli);
    // Only the header block is read, under its own turn.
    if (!readUnderTurn(cli,
                       [&](Link& link) { return ReadHeaderValues(link, printerModel, header); })) {
        return ExitRefused;
    }
    printLine(cli, QStringLiteral("Razão Social"), header.company);
    printLine(cli, QStringLiteral("Nome Fantasia"), header.trade);
    // Prints one labeled line for each stored address line, splitting on '\n'.
    for (const QString& line : header.address.split(QLatin1Char('\n'))) {
        printLine(cli, QStringLiteral("Endereço/Tel"), line);
    }
    // Replaces cli.data as a whole with the three header fields, whereas show adds keys to it.
    cli.data = {{QStringLiteral("company"), header.company},
                {QStringLiteral("trade"), header.trade},
                {QStringLiteral("address"), header.address}};
    return ExitOk;
}

int headerSet(CliContext& cli, const CouponArguments& args) {
    // The plain words form the company name, joined by spaces. The repeated --address values
    // become lines joined by '\n', and --trade may be absent.
    HeaderValues header{args.words.join(QLatin1Char(' ')), args.value(QStringLiteral("--trade")),
                        args.values.value(QStringLiteral("--address")).join(QLatin1Char('\n'))};
    QString problem;
    std::optional<std::string> cnpj;
    {
        const std::optional<LinkTurn> turn = cli.session.printer.link.turnOrTell();
        if (!turn) {
            return ExitRefused;
        }
        // Register "090" is read only to compare it with the training CNPJ. A failed read leaves
        // cnpj empty, the typed header is sent, and problem goes unreported.
        cnpj = CmdKR11::ReadRegisterChecked(cli.session.printer.link, "090", problem);
    }
    // On a training printer the typed header is dropped in favor of trainingHeader, and a notice
    // says so.
    if (cnpj && isTrainingCnpj(*cnpj)) {
        header = trainingHeader();
        cli.session.messages.notice(
            QStringLiteral("Impressora de treinamento (CNPJ %1): enviado o clichê de treinamento.")
                .arg(QString::fromLatin1(kTrainingCnpj)));
    }
    return exitFor(SendHeader(cli.session, header));
}

// Checks in this order and reports only the first failure: missing --address, then a company name
// over 48 characters, then trade over 60, then address over 140.
QString headerSetProblem(const CouponArguments& args) {
    if (!args.has(QStringLiteral("--address"))) {
        return QStringLiteral("--address é obrigatório");
    }
    QString problem = lengthProblem(args.words.join(QLatin1Char(' ')), 48, "RAZÃO");
    if (problem.isEmpty()) {
        problem = lengthProblem(args.value(QStringLiteral("--trade")), 60, "--trade");
    }
    // Each extra address line adds two characters for CR LF. Lines of 60 and 70 count as 60 + 2 +
    // 70 = 132, which is within 140.
    if (problem.isEmpty()) {
        // Lines of the address as the printer stores them, separated by CR LF.
        problem = lengthProblem(
            args.values.value(QStringLiteral("--address")).join(QStringLiteral("\r\n")), 140,
            "--address");
    }
    return problem;
}

// Built once, on the first call. Entries keep the order shown in the usage list that checkFor
// prints. Entries with an empty problem function, such as show, skip that step in parse.
const std::vector<OptionSubcommand>& optionSubcommands() {
    static const std::vector<OptionSubcommand> all = {
        {"show", "show", {}, 0, 0, {}, show},
        {"app-name",
         "app-name TEXTO",
         {},
         1,
         1,
         [](const CouponArguments& a) { return lengthProblem(a.words[0], 42, "TEXTO"); },
         [](CliContext& cli, const CouponArguments& a) {
             return exitFor(SendApplicationName(cli.session, a.words[0]));
         }},
        {"currency-names",
         "currency-names [SING PLURAL FSING FPLURAL]",
         {},
         0,
         4,
         [](const CouponArguments& a) {
             // The 0 to 4 word range also lets 1 to 3 words through, and those counts are refused
             // here.
             if (a.words.size() != 0 && a.words.size() != 4) {
                 return QStringLiteral("dê os quatro nomes ou nenhum");
             }
             for (const QString& name : a.words) {
                 // Each name is held to 25 characters, and the first name over the limit is the
                 // one reported.
                 if (QString p = lengthProblem(name, 25, "nome"); !p.isEmpty()) {
                     return p;
                 }
             }
             return QString();
         },
         currencyNames},
        {"store-id",
         "store-id XXXX",
         {},
         1,
         1,
         [](const CouponArguments& a) { return lengthProblem(a.words[0], 4, "XXXX"); },
         [](CliContext& cli, const CouponArguments& a) {
             return exitFor(SendStoreId(cli.session, a.words[0]));
         }},
        {"calculation",
         "calculation round|truncate",
         {},
         1,
         1,
         [](const CouponArguments& a) {
             // Only the exact lowercase words pass. The runner then treats any word other than
             // "truncate" as rounding.
             return a.words[0] == QLatin1String("round") || a.words[0] == QLatin1String("truncate")
                        ? QString()
                        : QStringLiteral("round ou truncate");
         },
         [](CliContext& cli, const CouponArguments& a) {
             return exitFor(
                 SendCalculationMode(cli.session, a.words[0] == QLatin1String("truncate")));
         }},
        {"printing",
         "printing [--issqn-discount on|off] [--one-line on|off] [--qty-zeros on|off] "
         "[--value-zero on|off]",
         {QStringLiteral("--issqn-discount"), QStringLiteral("--one-line"),
          QStringLiteral("--qty-zeros"), QStringLiteral("--value-zero")},
         0,
         0,
         [](const CouponArguments& a) {
             return onOffProblem(a,
                                 {QStringLiteral("--issqn-discount"), QStringLiteral("--one-line"),
                                  QStringLiteral("--qty-zeros"), QStringLiteral("--value-zero")});
         },
         printing},
        {"document",
         "document [--separation NN] [--cut-lines NN] [--guillotine off|on|partial|total] "
         "[--early-header on|off]",
         {QStringLiteral("--separation"), QStringLiteral("--cut-lines"),
          QStringLiteral("--guillotine"), QStringLiteral("--early-header")},
         0,
         0,
         [](const CouponArguments& a) {
             QString p = twoDigitsProblem(a, QStringLiteral("--separation"));
             if (p.isEmpty()) {
                 p = twoDigitsProblem(a, QStringLiteral("--cut-lines"));
             }
             if (p.isEmpty()) {
                 p = onOffProblem(a, {QStringLiteral("--early-header")});
             }
             const QStringList cuts = {QStringLiteral("off"), QStringLiteral("on"),
                                       QStringLiteral("partial"), QStringLiteral("total")};
             if (p.isEmpty() && a.has(QStringLiteral("--guillotine")) &&
                 !cuts.contains(a.value(QStringLiteral("--guillotine")))) {
                 p = QStringLiteral("--guillotine espera off, on, partial ou total");
             }
             return p;
         },
         document},
        {"daylight-saving",
         "daylight-saving on|off",
         {},
         1,
         1,
         [](const CouponArguments& a) {
             return isOnOff(a.words[0]) ? QString() : QStringLiteral("on ou off");
         },
         [](CliContext& cli, const CouponArguments& a) {
             return exitFor(SendDaylightSaving(cli.session, a.words[0] == QLatin1String("on")));
         }},
        {"decimals", "decimals QTDE VALOR", {}, 2, 2, decimalsProblem, decimals},
        {"currency-symbol",
         "currency-symbol XX",
         {},
         1,
         1,
         [](const CouponArguments& a) { return lengthProblem(a.words[0], 2, "XX"); },
         [](CliContext& cli, const CouponArguments& a) {
             // Pads to two characters with a leading space, so "$" is sent as " $".
             return exitFor(SendCurrencySymbol(cli.session, a.words[0].rightJustified(2)));
         }},
        {"operator",
         "operator TEXTO",
         {},
         1,
         1,
         [](const CouponArguments& a) { return lengthProblem(a.words[0], 20, "TEXTO"); },
         [](CliContext& cli, const CouponArguments& a) {
             return exitFor(SendOperator(cli.session, a.words[0]));
         }},
        {"emulation",
         "emulation KR-070|KR-03 ISO-8859-1|CP850|ABICOMP|CP437",
         {},
         2,
         2,
         emulationProblem,
         [](CliContext& cli, const CouponArguments& a) {
             // Both names have passed emulationProblem, so each maps to its own code rather than
             // to a default.
             return exitFor(
                 SendEmulation(cli.session, emulationCode(a.words[0]), codePageCode(a.words[1])));
         }},
    };
    return all;
}

const std::vector<OptionSubcommand>& headerSubcommands() {
    // `set` accepts 1 to 100 plain words for the company name, whose joined length
    // headerSetProblem limits.
    static const std::vector<OptionSubcommand> all = {
        {"show", "show", {}, 0, 0, {}, headerShow},
        {"set",
         "set RAZÃO [--trade NOME] --address LINHA [--address LINHA]...",
         {QStringLiteral("--trade"), QStringLiteral("--address")},
         1,
         100,
         headerSetProblem,
         headerSet},
    };
    return all;
}

using Table = const std::vector<OptionSubcommand>& (*)();

// Matches the first argument exactly against the entry names. Empty arguments or an unknown name
// give nullptr.
const OptionSubcommand* findIn(Table table, const QStringList& args) {
    for (const OptionSubcommand& sub : table()) {
        if (!args.isEmpty() && args[0] == QLatin1String(sub.name)) {
            return &sub;
        }
    }
    return nullptr;
}

// Runs its steps in order and stops at the first failure, leaving the reason in why. First
// parseCouponArguments runs on the arguments after the subcommand name, then the word range is
// checked and reported as the usage line, then the entry's problem function runs if there is one.
std::optional<CouponArguments> parse(const OptionSubcommand& sub, const QStringList& args,
                                     QString& why) {
    auto parsed = parseCouponArguments(args.mid(1), sub.valued, {}, why);
    if (!parsed) {
        return std::nullopt;
    }
    if (parsed->words.size() < sub.minWords || parsed->words.size() > sub.maxWords) {
        why = QStringLiteral("uso: %1").arg(QString::fromUtf8(sub.usage));
        return std::nullopt;
    }
    if (sub.problem) {
        why = sub.problem(*parsed);
        if (!why.isEmpty()) {
            return std::nullopt;
        }
    }
    return parsed;
}

// Builds a command's check. With no known subcommand it lists every usage line of the table;
// otherwise it prints the group, the subcommand and the reason from parse. It returns true only
// when parse succeeds.
std::function<bool(const QStringList&, QTextStream&)> checkFor(const char* group, Table table) {
    return [group, table](const QStringList& args, QTextStream& err) {
        const OptionSubcommand* sub = findIn(table, args);
        if (sub == nullptr) {
            err << "uso: " << group << " SUBCOMANDO, um de:\n";
            for (const OptionSubcommand& each : table()) {
                err << "  " << group << ' ' << QString::fromUtf8(each.usage) << '\n';
            }
            return false;
        }
        QString why;
        if (!parse(*sub, args, why)) {
            err << group << ' ' << sub->name << ": " << why << '\n';
            return false;
        }
        return true;
    };
}

// Looks up and parses again, then dereferences both results without testing them, so it expects
// arguments that the matching checkFor lambda has accepted.
std::function<int(CliContext&, const QStringList&)> runFor(Table table) {
    return [table](CliContext& cli, const QStringList& args) {
        const OptionSubcommand* sub = findIn(table, args);
        QString why;
        const auto parsed = parse(*sub, args, why);
        return sub->run(cli, *parsed);
    };
}

}  // namespace

// Registers the two commands. Each gets a runner and a check built from the same table, so the
// arguments that are checked are the ones that run.
void addOptionCommands(CliCommands& commands) {
    commands.push_back(
        {QStringLiteral("option"), QStringLiteral("SUBCOMANDO ..."),
         QStringLiteral("opções da impressora: show, app-name, currency-names, store-id, "
                        "calculation, printing, document, daylight-saving, decimals, "
                        "currency-symbol, operator, emulation"),
         true, true, runFor(optionSubcommands), checkFor("option", optionSubcommands),
         QStringLiteral("toolkr-cli option decimals 2 3 --port COM1")});
    commands.push_back({QStringLiteral("header"), QStringLiteral("show | set RAZÃO ..."),
                        QStringLiteral("clichê da impressora: show, set"), true, true,
                        runFor(headerSubcommands), checkFor("header", headerSubcommands),
                        QStringLiteral("toolkr-cli header set \"LOJA <N>X</N>\" --address "
                                       "\"RUA A, 1\" --port COM1")});
}

}  // namespace toolkr
