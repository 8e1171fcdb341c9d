// Commands on the printer's tables: tax rates, payment methods, report and totalizer names.

#include "cli/CliCommand.h"
#include "config/TableInput.h"
#include "config/TableOperations.h"
#include "config/TableSheet.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QJsonArray>

namespace toolkr {

namespace {

// Registers the table commands: `tables` reads four printer tables and prints them, and each of
// the others programs one entry. Each command pairs a check, which validates the raw arguments and
// writes the usage line or the value's problem to err, with a runner that splits the same
// arguments again and calls the matching send function. The runner expects arguments that passed
// the check. Flags are separated from plain arguments by splitFlags, and the NN NAME commands
// share nameArguments. A send's outcome maps to ExitOk only when it is accepted.
const QString kIssFlag = QStringLiteral("--iss");

struct TableTitle {
    TableKind kind;
    const char* title;
    const char* jsonKey;
};
// Tables are read and printed in this order, and jsonKey names each table's array in the --json
// data.
constexpr TableTitle kTables[] = {
    {TableKind::TaxRates, "Alíquotas", "taxRates"},
    {TableKind::PaymentMethods, "Formas de Pagamento", "paymentMethods"},
    {TableKind::ReportNames, "Relatório Gerencial", "reportNames"},
    {TableKind::TotalizerNames, "C N F N V", "totalizerNames"},
};

// One table's rows for --json: each row's cells after its label.
QJsonArray rowsJson(const TableSheet& sheet) {
    QJsonArray rows;
    for (const QStringList& row : sheet.rows) {
        rows.append(QJsonArray::fromStringList(row.mid(1)));
    }
    return rows;
}

int exitFor(SendOutcome outcome) {
    return outcome == SendOutcome::Accepted ? ExitOk : ExitRefused;
}

// Splits the arguments into the plain ones and the allowed flags; false for any other flag.
bool splitFlags(const QStringList& args, const QStringList& allowed, QStringList& plain,
                QStringList& flags) {
    for (const QString& arg : args) {
        // Any argument starting with "--" counts as a flag, so one that is not in allowed fails
        // the whole split. Plain arguments keep their order.
        if (arg.startsWith(QLatin1String("--"))) {
            if (!allowed.contains(arg)) {
                return false;
            }
            flags << arg;
        } else {
            plain << arg;
        }
    }
    return true;
}

// The problem with a typed value, printed as a usage error; true when there is none.
bool valueOk(const QString& problem, QTextStream& err) {
    if (!problem.isEmpty()) {
        err << problem << '\n';
        return false;
    }
    return true;
}

bool checkNumber(const QString& number, int last, QTextStream& err) {
    // last is the highest NN allowed; tableNumberProblem receives it along with the number's
    // bytes.
    return valueOk(tableNumberProblem(number.toStdString(), last), err);
}

bool checkName(const QString& name, QTextStream& err) {
    QString problem;
    // The name is first encoded to the printer's bytes. An encoding failure reports
    // encodeTableName's problem; otherwise tableNameProblem judges the bytes.
    const std::optional<std::string> bytes = encodeTableName(name, problem);
    return valueOk(bytes ? tableNameProblem(*bytes) : problem, err);
}

// --- tables

bool checkNoArguments(const QStringList& args, QTextStream& err) {
    if (!args.isEmpty()) {
        err << "uso: tables (sem argumentos)\n";
        return false;
    }
    return true;
}

int tables(CliContext& cli, const QStringList&) {
    // A failed read stops at that table with ExitRefused, and tables already printed and added to
    // cli.data stay there.
    for (const TableTitle& table : kTables) {
        TableSheet sheet = newSheet(table.kind);
        if (!ReadTableSheet(cli.session.printer.link, sheet)) {
            cli.session.messages.error(QStringLiteral("Erro ao ler programação da IF!"));
            return ExitRefused;
        }
        cli.out << QString::fromUtf8(table.title) << '\n';
        for (const QString& line : sheetLines(sheet)) {
            cli.out << line << '\n';
        }
        cli.data.insert(QLatin1String(table.jsonKey), rowsJson(sheet));
        // Only the payment-method sheet carries firstLinked, printed after its rows and stored as
        // firstLinkedPayment.
        if (table.kind == TableKind::PaymentMethods) {
            cli.out << "1a. FP Vinc: " << sheet.firstLinked << '\n';
            cli.data.insert(QStringLiteral("firstLinkedPayment"), sheet.firstLinked);
        }
        cli.out << '\n';
    }
    return ExitOk;
}

// --- tax-rate NN RATE [--iss]

bool checkTaxRate(const QStringList& args, QTextStream& err) {
    QStringList plain;
    QStringList flags;
    if (!splitFlags(args, {kIssFlag}, plain, flags) || plain.size() != 2) {
        err << "uso: tax-rate NN ALÍQUOTA [--iss] (NN de 01 a 16, ALÍQUOTA como 18,00 ou 1800)\n";
        return false;
    }
    // "/" marks an unset rate in a configuration file, which the printer is not sent; asked
    // for by name it would do nothing and look done.
    if (plain[1].trimmed().startsWith(QLatin1Char('/'))) {
        err << "tax-rate: \"" << plain[1]
            << "\" não é uma alíquota; informe quatro dígitos, como 18,00\n";
        return false;
    }
    // NN is bounded by kTaxRateCount. The rate is judged on the form rateCharacters gives it, not
    // as it was typed.
    return checkNumber(plain[0], CmdKR11::kTaxRateCount, err) &&
           valueOk(taxRateProblem(rateCharacters(plain[1])), err);
}

int taxRate(CliContext& cli, const QStringList& args) {
    QStringList plain;
    QStringList flags;
    // Splits again with the same allowed flag. The check has already ensured two plain values, and
    // --iss selects ISS.
    splitFlags(args, {kIssFlag}, plain, flags);
    return exitFor(SendTaxRate(cli.session, plain[0], plain[1], flags.contains(kIssFlag)));
}

// --- NN NAME commands

// NN followed by the name; the name's words are joined with single spaces.
bool nameArguments(const QStringList& args, const QStringList& allowed, QString& number,
                   QString& name, QStringList& flags) {
    QStringList plain;
    // NN and at least one name word are required, and every word after NN belongs to the name. For
    // example, 03 Cartao Credito gives number "03" and name "Cartao Credito".
    if (!splitFlags(args, allowed, plain, flags) || plain.size() < 2) {
        return false;
    }
    number = plain.takeFirst();
    name = plain.join(QLatin1Char(' '));
    return true;
}

std::function<bool(const QStringList&, QTextStream&)> checkNamed(const char* usage,
                                                                 QStringList allowed = {}) {
    // allowed is captured by value so that each command keeps its own list after checkNamed
    // returns.
    return [usage, allowed](const QStringList& args, QTextStream& err) {
        QString number;
        QString name;
        QStringList flags;
        if (!nameArguments(args, allowed, number, name, flags)) {
            err << "uso: " << usage << '\n';
            return false;
        }
        return checkNumber(number, CmdKR11::kTableNameCount, err) && checkName(name, err);
    };
}

using SendName = SendOutcome (*)(Session&, const QString&, const QString&);

std::function<int(CliContext&, const QStringList&)> sendNamed(SendName send) {
    return [send](CliContext& cli, const QStringList& args) {
        QString number;
        QString name;
        QStringList flags;
        // Passes no allowed flags and ignores the result, relying on the check having accepted the
        // arguments.
        nameArguments(args, {}, number, name, flags);
        return exitFor(send(cli.session, number, name));
    };
}

int paymentMethod(CliContext& cli, const QStringList& args) {
    QString number;
    QString name;
    QStringList flags;
    // The global --fp stands for the window's "-FP": the printer's linked split is left as it
    // is.
    nameArguments(args, {}, number, name, flags);
    return exitFor(SendPaymentMethod(cli.session, number, name));
}

// --- first-linked-payment NN

bool checkFirstLinked(const QStringList& args, QTextStream& err) {
    if (args.size() != 1) {
        err << "uso: first-linked-payment NN (NN de 01 a 20)\n";
        return false;
    }
    // NN uses the same bound as the table names, kTableNameCount.
    return checkNumber(args[0], CmdKR11::kTableNameCount, err);
}

int firstLinked(CliContext& cli, const QStringList& args) {
    // args[0] exists because checkFirstLinked requires exactly one argument.
    return exitFor(SendFirstLinkedPaymentMethod(cli.session, args[0]));
}

}  // namespace

void addPrinterTableCommands(CliCommands& commands) {
    // `tables` takes no arguments, so its synopsis is empty and checkNoArguments rejects any
    // argument.
    commands.push_back({QStringLiteral("tables"),
                        {},
                        QStringLiteral("lê e mostra alíquotas, formas de pagamento, relatórios "
                                       "gerenciais e totalizadores não fiscais"),
                        true,
                        false,
                        tables,
                        checkNoArguments,
                        QStringLiteral("toolkr-cli tables --port COM1 --json")});
    commands.push_back({QStringLiteral("tax-rate"), QStringLiteral("NN ALÍQUOTA [--iss]"),
                        QStringLiteral("programa a alíquota NN (ICMS, ou ISS com --iss)"), true,
                        false, taxRate, checkTaxRate,
                        QStringLiteral("toolkr-cli tax-rate 01 18,00 --port COM1")});
    commands.push_back(
        {QStringLiteral("payment-method"), QStringLiteral("NN NOME [--fp]"),
         QStringLiteral("programa a forma de pagamento NN (sem --fp, vincula a partir da 02)"),
         true, false, paymentMethod,
         checkNamed("payment-method NN NOME [--fp] (NN de 01 a 20, NOME até 15 caracteres)"),
         QStringLiteral("toolkr-cli payment-method 03 Cheque --fp --port COM1")});
    commands.push_back({QStringLiteral("report-name"), QStringLiteral("NN NOME"),
                        QStringLiteral("programa o relatório gerencial NN"), true, false,
                        sendNamed(SendReportName),
                        checkNamed("report-name NN NOME (NN de 01 a 20, NOME até 15 caracteres)"),
                        QStringLiteral("toolkr-cli report-name 02 \"Sangria\" --port COM1")});
    commands.push_back(
        {QStringLiteral("totalizer-name"), QStringLiteral("NN NOME"),
         QStringLiteral("programa o totalizador não fiscal NN"), true, false,
         sendNamed(SendTotalizerName),
         checkNamed("totalizer-name NN NOME (NN de 01 a 20, NOME até 15 caracteres)"),
         QStringLiteral("toolkr-cli totalizer-name 01 Suprimento --port COM1")});
    commands.push_back({QStringLiteral("first-linked-payment"), QStringLiteral("NN"),
                        QStringLiteral("define a primeira forma de pagamento vinculada (em MIT)"),
                        true, false, firstLinked, checkFirstLinked,
                        QStringLiteral("toolkr-cli first-linked-payment 05 --port COM1")});
}

}  // namespace toolkr
