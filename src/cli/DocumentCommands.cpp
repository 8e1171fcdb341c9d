// The non-fiscal documents one step per run: an amount in a non-fiscal totalizer of a
// non-fiscal coupon (`cnf`), the card receipt (`card-receipt`), the management report
// (`report`), and the cash withdrawal and supply. The printer keeps each document between runs;
// a non-fiscal coupon is totalized, paid and closed with `coupon`.
//
//   toolkr-cli cnf open
//   toolkr-cli cnf item Recebimento 50,00 --discount 10%
//   toolkr-cli card-receipt emit "Cartão Crédito" 10,00 --coo 000012 --installments 2
//   toolkr-cli report text --line "Conferência de caixa" --bitmap 2
//   toolkr-cli withdrawal 10,00 --text Troco

#include "cli/Subcommands.h"
#include "fiscal/CardReceiptCommands.h"
#include "fiscal/DocumentSteps.h"
#include "session/Session.h"

#include <QRegularExpression>

namespace toolkr {

namespace {

const QString kCnf = QStringLiteral("cnf");
const QString kCardReceipt = QStringLiteral("card-receipt");
const QString kReport = QStringLiteral("report");

// Shared by `cnf open` and the card-receipt subcommands that accept a consumer.
const QStringList kConsumerOptions = {QStringLiteral("--cpf"), QStringLiteral("--name"),
                                      QStringLiteral("--address")};

Link& linkOf(CliContext& cli) {
    return cli.session.printer.link;
}

// A consumer text that cannot go into its field: a character the frames cannot carry, or more
// characters than the field holds.
QString consumerProblem(const CouponArguments& args) {
    // Without any consumer option there is nothing to check.
    const std::optional<ConsumerFields> consumer = consumerOf(args);
    if (!consumer) {
        return {};
    }
    // Characters are checked before lengths, so a text with both faults is reported for its
    // characters.
    if (const QString problem = textProblem(*consumer); !problem.isEmpty()) {
        return problem;
    }
    // Fields are checked in the order CPF/CNPJ, Nome, Endereço, and only the first one over its
    // limit is reported. Length is the QString size, so it counts UTF-16 units.
    const struct {
        const QString& text;
        std::size_t limit;
        const char* field;
    } fields[] = {{consumer->cpfCnpj, CmdKR11::kCpfCnpjLength, "CPF/CNPJ"},
                  {consumer->name, CmdKR11::kConsumerNameLength, "Nome"},
                  {consumer->address, CmdKR11::kConsumerAddressLength, "Endereço"}};
    for (const auto& field : fields) {
        if (static_cast<std::size_t>(field.text.size()) > field.limit) {
            return QStringLiteral("%1 com %2 caracteres: o máximo é %3.")
                .arg(QString::fromUtf8(field.field))
                .arg(field.text.size())
                .arg(field.limit);
        }
    }
    return {};
}

// Used as the problem checker of the `text` subcommands, over every --line given.
QString linesProblem(const CouponArguments& args) {
    return freeTextProblem(optionLines(args, QStringLiteral("--line")));
}

// Applied by the cash commands' parser to the --text lines.
QString textProblemOf(const CouponArguments& args) {
    return freeTextProblem(optionLines(args, QStringLiteral("--text")));
}

// "--bitmap N" as the digit sent: '0' without the option; nothing after a usage error.
std::optional<char> bitmapOption(CliContext& cli, const QString& command,
                                 const CouponArguments& args) {
    // Without the option the no-bitmap digit is sent.
    if (!args.has(QStringLiteral("--bitmap"))) {
        return CmdKR11::kNoBitmap;
    }
    const QString digit = args.value(QStringLiteral("--bitmap"));
    // Exactly one character from '1' to '5'; "0", "6" and "12" are all usage errors.
    if (digit.size() != 1 || digit[0] < QLatin1Char('1') || digit[0] > QLatin1Char('5')) {
        usageError(cli, command, QStringLiteral("--bitmap aceita de 1 a 5"));
        return std::nullopt;
    }
    return digit[0].toLatin1();
}

// A COO of up to six digits, as six.
std::optional<std::string> cooArgument(CliContext& cli, const QString& command,
                                       const QString& text) {
    // From one to six ASCII digits; the static regex is compiled once.
    static const QRegularExpression coo(QStringLiteral("^[0-9]{1,6}$"));
    if (!coo.match(text).hasMatch()) {
        usageError(cli, command, QStringLiteral("COO inválido: %1").arg(text));
        return std::nullopt;
    }
    // The COO is left-padded with zeros to six characters: "12" becomes "000012".
    return QStringLiteral("%1").arg(text, 6, QLatin1Char('0')).toStdString();
}

// The COO is both printed and kept in cli.data under "coo".
void printCoo(CliContext& cli, const std::string& coo) {
    cli.out << "COO: " << QString::fromStdString(coo) << '\n';
    cli.data.insert(QStringLiteral("coo"), QString::fromStdString(coo));
}

int cnfOpen(CliContext& cli, const CouponArguments& args) {
    return openCouponFromCli(cli, args, true);
}

int cnfItem(CliContext& cli, const CouponArguments& args) {
    // The last word is the amount and every word before it forms the totalizer name: "Recebimento
    // Extra 50,00" gives name "Recebimento Extra".
    const QString value = args.words.back();
    const QString name = args.words.mid(0, args.words.size() - 1).join(QLatin1Char(' '));
    const FiscalTableLists lists = freshTables(cli);
    const auto totalizer = listCode(cli, kCnf, name, {&lists.totalizers}, "totalizador");
    // Each check runs only after the previous one succeeded, so just the first usage error is
    // reported. The amount has 2 decimals within kNonFiscalAmountDigits digits.
    const auto digits =
        totalizer ? amountArgument(cli, kCnf, value, 2, CmdKR11::kNonFiscalAmountDigits, "valor")
                  : std::nullopt;
    Adjustment adjustment;
    // Short-circuiting keeps adjustmentOption from running, and reporting, once an earlier check
    // has failed.
    if (!digits ||
        !adjustmentOption(cli, kCnf, args, CmdKR11::kNonFiscalAmountDigits, adjustment)) {
        return ExitUsage;
    }
    // stepExit turns the printer step's result into the command's exit code.
    return stepExit(nonFiscalItemStep(linkOf(cli), *totalizer, *digits, adjustment));
}

int emitReceipt(CliContext& cli, const CouponArguments& args) {
    const QString value = args.words.back();
    const QString name = args.words.mid(0, args.words.size() - 1).join(QLatin1Char(' '));
    std::optional<std::string> method;
    // A two-digit code is sent as typed without reading the tables. Any other text is looked up
    // among the linked payment methods.
    if (twoDigitCode(name)) {
        method = name.toStdString();
    } else {
        const FiscalTableLists lists = freshTables(cli);
        method = listCode(cli, kCardReceipt, name, {&lists.linkedPayments}, "forma de pagamento");
    }
    const auto digits = method ? amountArgument(cli, kCardReceipt, value, 2,
                                                CmdKR11::kCardReceiptAmountDigits, "valor")
                               : std::nullopt;
    // The COO is validated and padded by cooArgument only after the method and amount succeed.
    const auto coo =
        digits ? cooArgument(cli, kCardReceipt, args.value(QStringLiteral("--coo"))) : std::nullopt;
    if (!coo) {
        return ExitUsage;
    }
    // Installments default to "1" and are padded to two digits before sending: "2" becomes "02".
    const QString installments = args.has(QStringLiteral("--installments"))
                                     ? args.value(QStringLiteral("--installments"))
                                     : QStringLiteral("1");
    static const QRegularExpression twoDigits(QStringLiteral("^[0-9]{1,2}$"));
    if (!twoDigits.match(installments).hasMatch()) {
        return usageError(cli, kCardReceipt,
                          QStringLiteral("--installments aceita de 1 a 99: %1").arg(installments));
    }
    // The step fills ccdCoo with the receipt's COO, which is printed only when the step was
    // accepted.
    std::string ccdCoo;
    const StepResult step = emitCardReceiptStep(
        linkOf(cli),
        {*method, installments.rightJustified(2, QLatin1Char('0')).toStdString(), *coo, *digits,
         consumerOf(args)},
        ccdCoo);
    if (step == StepResult::Accepted) {
        printCoo(cli, ccdCoo);
    }
    return stepExit(step);
}

int receiptText(CliContext& cli, const CouponArguments& args) {
    const auto bitmap = bitmapOption(cli, kCardReceipt, args);
    if (!bitmap) {
        return ExitUsage;
    }
    return stepExit(
        cardReceiptTextStep(linkOf(cli), optionLines(args, QStringLiteral("--line")), *bitmap));
}

int closeReceipt(CliContext& cli, const CouponArguments&) {
    return stepExit(closeCardReceiptStep(linkOf(cli)));
}

int copyReceipt(CliContext& cli, const CouponArguments& args) {
    return stepExit(cardReceiptCopyStep(linkOf(cli), consumerOf(args)));
}

int reprintReceipt(CliContext& cli, const CouponArguments&) {
    return stepExit(reprintCardReceiptStep(linkOf(cli)));
}

int reverseReceipt(CliContext& cli, const CouponArguments& args) {
    // The first word is the COO of the receipt being reversed.
    const auto coo = cooArgument(cli, kCardReceipt, args.words[0]);
    if (!coo) {
        return ExitUsage;
    }
    std::string reversal;
    const StepResult step = reverseCardReceiptStep(linkOf(cli), *coo, consumerOf(args), reversal);
    // Unlike the other steps, the reversal COO is printed whenever the step filled it in, whatever
    // the step's result.
    if (!reversal.empty()) {
        printCoo(cli, reversal);
    }
    return stepExit(step);
}

int reportOpen(CliContext& cli, const CouponArguments& args) {
    const QString name = args.words.join(QLatin1Char(' '));
    std::optional<std::string> code;
    // As with payment methods, a two-digit code goes straight through. With no name at all, the
    // first report in the table is used. Anything else is looked up by name.
    if (twoDigitCode(name)) {
        code = name.toStdString();
    } else {
        const FiscalTableLists lists = freshTables(cli);
        if (name.isEmpty() && !lists.reports.empty()) {
            code = lists.reports.front().code.toStdString();
        } else {
            code = listCode(cli, kReport, name, {&lists.reports}, "relatório gerencial");
        }
    }
    if (!code) {
        return ExitUsage;
    }
    std::string coo;
    const StepResult step = openManagementReportStep(linkOf(cli), *code, coo);
    // The COO is shown only for an accepted opening.
    if (step == StepResult::Accepted) {
        printCoo(cli, coo);
    }
    return stepExit(step);
}

int reportText(CliContext& cli, const CouponArguments& args) {
    const auto bitmap = bitmapOption(cli, kReport, args);
    if (!bitmap) {
        return ExitUsage;
    }
    return stepExit(managementReportTextStep(linkOf(cli),
                                             optionLines(args, QStringLiteral("--line")), *bitmap));
}

int reportClose(CliContext& cli, const CouponArguments&) {
    return stepExit(closeManagementReportStep(linkOf(cli)));
}

// `withdrawal` and `supply`: VALOR [--text LINHA]...
CliCommand cashCommand(const QString& name, CmdKR11::CashMovement movement, const QString& summary,
                       const QString& example) {
    // --text is the only option here that takes a value.
    const QStringList valued = {QStringLiteral("--text")};
    // The parse lambda is shared by check and run, so both enforce the same rules: exactly one
    // word, the amount, and free text in every --text line. Captures are by value because the
    // returned command keeps the lambdas after cashCommand returns.
    const auto parse = [name, valued](const QStringList& words, QString& why) {
        auto parsed = parseCouponArguments(words, valued, {}, why);
        if (parsed && parsed->words.size() != 1) {
            why = QStringLiteral("uso: %1 VALOR [--text LINHA]...").arg(name);
            return std::optional<CouponArguments>();
        }
        if (parsed) {
            why = textProblemOf(*parsed);
            if (!why.isEmpty()) {
                return std::optional<CouponArguments>();
            }
        }
        return parsed;
    };
    const auto check = [name, parse](const QStringList& words, QTextStream& err) {
        QString why;
        if (!parse(words, why)) {
            err << name << ": " << why << '\n';
            return false;
        }
        return true;
    };
    // run parses the words again instead of relying on check, and reports a failure as a usage
    // error.
    const auto run = [name, parse, movement](CliContext& cli, const QStringList& words) -> int {
        QString why;
        const auto args = parse(words, why);
        if (!args) {
            return usageError(cli, name, why);
        }
        // The amount uses the same 2 decimals and non-fiscal digit limit as `cnf item`.
        const auto value =
            amountArgument(cli, name, args->words[0], 2, CmdKR11::kNonFiscalAmountDigits, "valor");
        if (!value) {
            return ExitUsage;
        }
        // All --text lines are gathered into one text, which goes to the printer with the movement
        // and amount.
        const QString text = optionLines(*args, QStringLiteral("--text"));
        warnIfCut(cli, text);
        return stepExit(cashMovementStep(linkOf(cli), movement, *value, text));
    };
    return {name,   QStringLiteral("VALOR [--text LINHA]..."), summary, true, false, run, check,
            example};
}

}  // namespace

void addDocumentCommands(CliCommands& commands) {
    commands.push_back(subcommandCommand(
        kCnf, QStringLiteral("cupom não fiscal: open, item (totalizar, pagar e fechar com coupon)"),
        QStringLiteral("toolkr-cli cnf item Recebimento 50,00 --discount 10% --port COM1"),
        {{"open",
          "open [--cpf CPF/CNPJ] [--name NOME] [--address ENDEREÇO]",
          kConsumerOptions,
          {},
          0,
          0,
          cnfOpen,
          consumerProblem},
         {"item",
          "item TOTALIZADOR VALOR [--surcharge V|P% | --discount V|P%]",
          {QStringLiteral("--surcharge"), QStringLiteral("--discount")},
          {},
          2,
          20,
          cnfItem}}));
    // emit adds --coo and --installments to the consumer options.
    const QStringList emitOptions =
        QStringList{QStringLiteral("--coo"), QStringLiteral("--installments")} + kConsumerOptions;
    // The card-receipt and report `text` subcommands accept the same options and require --line.
    const QStringList textOptions = {QStringLiteral("--bitmap"), QStringLiteral("--line")};
    commands.push_back(subcommandCommand(
        kCardReceipt,
        QStringLiteral("comprovante de crédito e débito: emit, text, close, copy, reprint, "
                       "reverse"),
        QStringLiteral("toolkr-cli card-receipt emit \"Cartão Crédito\" 10,00 --coo 000012 "
                       "--installments 2 --port COM1"),
        {{"emit",
          "emit FORMA VALOR --coo COO [--installments N] [--cpf CPF/CNPJ] [--name NOME] "
          "[--address ENDEREÇO]",
          emitOptions,
          {},
          2,
          20,
          emitReceipt,
          consumerProblem,
          {QStringLiteral("--coo")}},
         {"text",
          "text [--bitmap 1..5] --line LINHA [--line LINHA]...",
          textOptions,
          {},
          0,
          0,
          receiptText,
          linesProblem,
          {QStringLiteral("--line")}},
         {"close", "close", {}, {}, 0, 0, closeReceipt},
         {"copy",
          "copy [--cpf CPF/CNPJ] [--name NOME] [--address ENDEREÇO]",
          kConsumerOptions,
          {},
          0,
          0,
          copyReceipt,
          consumerProblem},
         {"reprint", "reprint", {}, {}, 0, 0, reprintReceipt},
         {"reverse",
          "reverse COO [--cpf CPF/CNPJ] [--name NOME] [--address ENDEREÇO]",
          kConsumerOptions,
          {},
          1,
          1,
          reverseReceipt,
          consumerProblem}}));
    commands.push_back(
        subcommandCommand(kReport, QStringLiteral("relatório gerencial: open, text, close"),
                          QStringLiteral("toolkr-cli report open \"Relatório Geral\" --port COM1"),
                          {{"open", "open [RELATÓRIO]", {}, {}, 0, 20, reportOpen},
                           {"text",
                            "text [--bitmap 1..5] --line LINHA [--line LINHA]...",
                            textOptions,
                            {},
                            0,
                            0,
                            reportText,
                            linesProblem,
                            {QStringLiteral("--line")}},
                           {"close", "close", {}, {}, 0, 0, reportClose}}));
    // Withdrawal and supply differ only in the movement value, summary and example passed to
    // cashCommand.
    commands.push_back(cashCommand(QStringLiteral("withdrawal"), CmdKR11::CashMovement::Withdrawal,
                                   QStringLiteral("sangria de caixa"),
                                   QStringLiteral("toolkr-cli withdrawal 10,00 --text Troco "
                                                  "--port COM1")));
    commands.push_back(cashCommand(QStringLiteral("supply"), CmdKR11::CashMovement::Supply,
                                   QStringLiteral("suprimento de caixa"),
                                   QStringLiteral("toolkr-cli supply 50,00 --port COM1")));
}

}  // namespace toolkr
