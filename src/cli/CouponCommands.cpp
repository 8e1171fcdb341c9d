// `coupon`: a fiscal or non-fiscal coupon step by step, one step per run. The printer keeps
// the document between runs, so a script can make a whole sale:
//
//   toolkr-cli --port COM1 --speed 9600 coupon open --name "José"
//   toolkr-cli --port COM1 --speed 9600 coupon sell CANETA --price 2,50 --qty 2 --tax 18,00%
//   toolkr-cli --port COM1 --speed 9600 coupon totalize --discount 10%
//   toolkr-cli --port COM1 --speed 9600 coupon pay Dinheiro 10,00
//   toolkr-cli --port COM1 --speed 9600 coupon close --message "Volte sempre!"

#include "cli/CliCommand.h"
#include "cli/CouponArguments.h"
#include "cli/Subcommands.h"
#include "fiscal/ClosingCommands.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/LoadFiscalTables.h"
#include "fiscal/PrinterText.h"
#include "fiscal/TotalizeCommands.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QRegularExpression>

namespace toolkr {

namespace {

// The command name handed to the shared helpers below for their usage messages.
const QString kCommand = QStringLiteral("coupon");

// The wrappers that follow only add this command's name to shared helpers; stepExit turns a
// printer step's result into the exit code.
int result(StepResult step) {
    return stepExit(step);
}

int usage(CliContext& cli, const QString& why) {
    return usageError(cli, kCommand, why);
}

// Each call asks freshTables again; sell reads the tables once and keeps that copy.
FiscalTableLists tables(CliContext& cli) {
    return freshTables(cli);
}

std::optional<std::string> listCode(CliContext& cli, const QString& name,
                                    std::initializer_list<const CodedList*> lists,
                                    const char* what) {
    return toolkr::listCode(cli, kCommand, name, lists, what);
}

bool adjustmentOption(CliContext& cli, const CouponArguments& args, int width,
                      Adjustment& adjustment) {
    return toolkr::adjustmentOption(cli, kCommand, args, width, adjustment);
}

// One to three digits, kept as typed and not padded: "7", "007" and "123" pass, while "1234" and
// "-1" give a usage error.
std::optional<std::string> itemNumber(CliContext& cli, const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    if (!number.match(text).hasMatch()) {
        usage(cli, QStringLiteral("número de item inválido: %1").arg(text));
        return std::nullopt;
    }
    return text.toStdString();
}

std::optional<std::string> amount(CliContext& cli, const QString& text, int decimals, int width,
                                  const char* what) {
    return amountArgument(cli, kCommand, text, decimals, width, what);
}

// A sale with the texts the words and options give.
SaleRequest saleTextsOf(const CouponArguments& args) {
    // The description is every plain word joined by single spaces; the unit is "pc" unless --unit
    // is given.
    SaleRequest sale;
    sale.description = args.words.join(QLatin1Char(' '));
    sale.code = args.value(QStringLiteral("--code"));
    sale.unit = args.has(QStringLiteral("--unit")) ? args.value(QStringLiteral("--unit"))
                                                   : QStringLiteral("pc");
    return sale;
}

int open(CliContext& cli, const CouponArguments& args) {
    // --cnf opens a non-fiscal coupon instead of a fiscal one.
    return openCouponFromCli(cli, args, args.has(QStringLiteral("--cnf")));
}

int sell(CliContext& cli, const CouponArguments& args) {
    SaleRequest sale = saleTextsOf(args);
    const FiscalTableLists lists = tables(cli);
    const bool iss = args.has(QStringLiteral("--iss"));
    // --iss picks the ISS list for the tax, otherwise the ICMS list is used.
    const CodedList& taxes = iss ? lists.iss : lists.icms;
    const QString tax = args.value(QStringLiteral("--tax"));
    // Without --tax, the first code of the chosen list is used, so that list must not be empty.
    const auto taxCode = tax.isEmpty() ? std::optional(taxes.front().code.toStdString())
                                       : listCode(cli, tax, {&taxes}, "situação tributária");
    if (!taxCode) {
        return ExitUsage;
    }
    sale.taxCode = *taxCode;
    int quantityDecimals = lists.quantityDecimals();
    if (args.has(QStringLiteral("--qty-decimals"))) {
        const QString digit = args.value(QStringLiteral("--qty-decimals"));
        // Exactly one digit from 2 to 5. "3" sends the character '3' as the next quantity decimals
        // and also parses --qty with three decimals; "6" and "10" are refused.
        if (digit.size() != 1 || digit[0] < QLatin1Char('2') || digit[0] > QLatin1Char('5')) {
            return usage(cli, QStringLiteral("--qty-decimals aceita de 2 a 5"));
        }
        sale.nextQuantityDecimals = digit[0].toLatin1();
        quantityDecimals = digit.toInt();
    }
    const QString quantityText = args.has(QStringLiteral("--qty"))
                                     ? args.value(QStringLiteral("--qty"))
                                     : QStringLiteral("1");
    const auto quantity = amount(cli, quantityText, quantityDecimals, 7, "quantidade");
    // Price decimals are 3 when the tables say 3, and 2 for any other value. Quantity and price
    // are both parsed before the check, so both errors can be reported; the adjustment is read
    // only when both are valid.
    const auto price = amount(cli, args.value(QStringLiteral("--price")),
                              lists.priceDecimals() == 3 ? 3 : 2, 8, "preço unitário");
    if (!quantity || !price ||
        !adjustmentOption(cli, args, CmdKR11::kItemAmountDigits, sale.adjustment)) {
        return ExitUsage;
    }
    sale.quantity = *quantity;
    sale.unitPrice = *price;
    sale.oneLineDescription = !args.has(QStringLiteral("--full"));
    sale.inmetroLegend = args.has(QStringLiteral("--legend"));
    // The two options are exclusive; with neither, the sale keeps its default calculation.
    if (args.has(QStringLiteral("--round")) && args.has(QStringLiteral("--truncate"))) {
        return usage(cli, QStringLiteral("use --round ou --truncate, não os dois"));
    }
    if (args.has(QStringLiteral("--round"))) {
        sale.calculation = 'A';
    } else if (args.has(QStringLiteral("--truncate"))) {
        sale.calculation = 'T';
    }
    return result(sellItemStep(cli.session.printer.link, sale));
}

int adjustItem(CliContext& cli, const CouponArguments& args) {
    // The table entry for adjust-item takes exactly one plain word, the item number.
    const auto item = itemNumber(cli, args.words[0]);
    Adjustment adjustment;
    if (!item || !adjustmentOption(cli, args, CmdKR11::kItemAmountDigits, adjustment)) {
        return ExitUsage;
    }
    // adjustmentOption accepts no adjustment at all, so this subcommand must ask for one itself.
    if (adjustment.kind == AdjustmentKind::None) {
        return usage(cli, QStringLiteral("informe --surcharge ou --discount"));
    }
    return result(adjustSoldItemStep(cli.session.printer.link, *item, adjustment));
}

int cancel(CliContext& cli, const CouponArguments& args) {
    // Each name maps to its target and to the exact number of plain words including the name:
    // "part 3 2,5" is three words.
    static const std::map<QString, std::pair<CancelTarget, int>> targets = {
        {QStringLiteral("item"), {CancelTarget::Item, 2}},
        {QStringLiteral("part"), {CancelTarget::ItemPart, 3}},
        {QStringLiteral("item-adjustment"), {CancelTarget::ItemAdjustment, 2}},
        {QStringLiteral("surcharge"), {CancelTarget::SubtotalSurcharge, 1}},
        {QStringLiteral("discount"), {CancelTarget::SubtotalDiscount, 1}},
        {QStringLiteral("document"), {CancelTarget::Document, 1}},
    };
    const auto target = targets.find(args.words[0]);
    if (target == targets.end() || args.words.size() != target->second.second) {
        return usage(cli, QStringLiteral("use cancel item N | part N QTDE | item-adjustment N | "
                                         "surcharge | discount | document"));
    }
    std::string item;
    std::string quantity;
    // The second word is the item number and the third the quantity, with the tables' quantity
    // decimals in seven digits.
    if (args.words.size() > 1) {
        const auto number = itemNumber(cli, args.words[1]);
        if (!number) {
            return ExitUsage;
        }
        item = *number;
    }
    if (args.words.size() > 2) {
        const auto digits =
            amount(cli, args.words[2], tables(cli).quantityDecimals(), 7, "quantidade");
        if (!digits) {
            return ExitUsage;
        }
        quantity = *digits;
    }
    return result(cancelStep(cli.session.printer.link, target->second.first, item, quantity));
}

int totalize(CliContext& cli, const CouponArguments& args) {
    Adjustment adjustment;
    if (!adjustmentOption(cli, args, CmdKR11::kDocumentAmountDigits, adjustment)) {
        return ExitUsage;
    }
    std::string subtotal;
    // The subtotal is filled and shown only when the printer accepts the step.
    const StepResult step = totalizeStep(cli.session.printer.link, adjustment, subtotal);
    if (step == StepResult::Accepted) {
        cli.out << "Subtotal: " << amountText(subtotal) << '\n';
        cli.data.insert(QStringLiteral("subtotal"), amountText(subtotal));
    }
    return result(step);
}

// A payment method by name or two-digit code.
std::optional<std::string> method(CliContext& cli, const QString& name) {
    // A two-digit code goes out as typed; a name is looked up first among the payments not linked,
    // then among the linked ones.
    if (twoDigitCode(name)) {
        return name.toStdString();
    }
    const FiscalTableLists lists = tables(cli);
    return listCode(cli, name, {&lists.nonLinkedPayments, &lists.linkedPayments},
                    "forma de pagamento");
}

int pay(CliContext& cli, const CouponArguments& args) {
    const QString text = args.value(QStringLiteral("--text"));
    const auto code = method(cli, args.words[0]);
    // The amount is parsed only when the method was found, so a single error is reported. "10,00"
    // becomes "000000001000".
    const auto value = code ? amount(cli, args.words[1], 2, 12, "valor") : std::nullopt;
    if (!value) {
        return ExitUsage;
    }
    CmdKR11::Balance balance;
    const StepResult step = payStep(cli.session.printer.link, *code, *value, text, balance);
    if (step == StepResult::Accepted) {
        // The balance's sign character comes before the formatted amount, in the text and in the
        // JSON alike.
        cli.out << "Saldo: " << balance.sign << amountText(balance.digits) << '\n';
        cli.data.insert(QStringLiteral("balance"),
                        QString::fromLatin1(&balance.sign, 1) + amountText(balance.digits));
    }
    return result(step);
}

QString lines(const CouponArguments& args, const QString& option) {
    return optionLines(args, option);
}

int reverse(CliContext& cli, const CouponArguments& args) {
    // --text may be repeated; its lines are collected, and warnIfCut is called before any of the
    // words are checked.
    const QString text = lines(args, QStringLiteral("--text"));
    warnIfCut(cli, text);
    const auto cancelled = method(cli, args.words[0]);
    const auto replacement = cancelled ? method(cli, args.words[1]) : std::nullopt;
    const auto value = replacement ? amount(cli, args.words[2], 2, 12, "valor") : std::nullopt;
    if (!value) {
        return ExitUsage;
    }
    return result(
        reversePaymentStep(cli.session.printer.link, *cancelled, *replacement, *value, text));
}

int close(CliContext& cli, const CouponArguments& args) {
    const QString message = lines(args, QStringLiteral("--message"));
    warnIfCut(cli, message);
    // Without --bitmap the printer's no-bitmap value is sent; a given value must parse as an
    // integer from 1 to 5.
    int bitmap = CmdKR11::kNoPromotionalBitmap;
    if (args.has(QStringLiteral("--bitmap"))) {
        bool ok = false;
        bitmap = args.value(QStringLiteral("--bitmap")).toInt(&ok);
        if (!ok || bitmap < 1 || bitmap > 5) {
            return usage(cli, QStringLiteral("--bitmap aceita de 1 a 5"));
        }
    }
    return result(closeStep(cli.session.printer.link, args.has(QStringLiteral("--additional")),
                            bitmap, message));
}

// Declared early because the lambdas built in subcommands() call it.
QString textProblemOf(const char* subcommand, const CouponArguments& args);

std::vector<Subcommand> subcommands() {
    // The two numbers in each entry match the count of plain words its usage line takes, for
    // example 2 and 2 for pay's FORMA VALOR.
    std::vector<Subcommand> all = {
        {"open",
         "open [--cnf] [--cpf CPF/CNPJ] [--name NOME] [--address ENDEREÇO]",
         {"--cpf", "--name", "--address"},
         {"--cnf"},
         0,
         0,
         open},
        {"sell",
         "sell DESCRIÇÃO --price VALOR [--qty QTDE] [--tax SITUAÇÃO] [--iss] [--code CÓDIGO] "
         "[--unit UN] [--full] [--surcharge V|P%] [--discount V|P%] [--legend] "
         "[--round|--truncate] [--qty-decimals N]",
         {"--price", "--qty", "--tax", "--code", "--unit", "--surcharge", "--discount",
          "--qty-decimals"},
         {"--iss", "--full", "--legend", "--round", "--truncate"},
         1,
         1000,
         sell},
        {"adjust-item",
         "adjust-item ITEM --surcharge V|P% | --discount V|P%",
         {"--surcharge", "--discount"},
         {},
         1,
         1,
         adjustItem},
        {"cancel",
         "cancel item N | part N QTDE | item-adjustment N | surcharge | discount | document",
         {},
         {},
         1,
         3,
         cancel},
        {"totalize",
         "totalize [--surcharge V|P% | --discount V|P%]",
         {"--surcharge", "--discount"},
         {},
         0,
         0,
         totalize},
        {"pay", "pay FORMA VALOR [--text TEXTO]", {"--text"}, {}, 2, 2, pay},
        {"reverse",
         "reverse FORMA-CANCELADA FORMA-NOVA VALOR [--text LINHA]...",
         {"--text"},
         {},
         3,
         3,
         reverse},
        {"close",
         "close [--additional] [--bitmap 1..5] [--message LINHA]...",
         {"--bitmap", "--message"},
         {"--additional"},
         0,
         0,
         close},
    };
    for (Subcommand& sub : all) {
        const char* name = sub.name;
        // The captured name points at a string literal, so it stays valid for as long as the
        // lambda lives.
        sub.textProblem = [name](const CouponArguments& args) { return textProblemOf(name, args); };
    }
    // Index 1 is sell in the table above; adding an entry before it would move this requirement to
    // another subcommand.
    all[1].required = {QStringLiteral("--price")};
    return all;
}

// The first text of the subcommand that the frames cannot carry, with the reason; checked
// before the port is opened, so that nothing at all goes out for it.
QString textProblemOf(const char* subcommand, const CouponArguments& args) {
    // adjust-item, cancel and totalize carry no texts and fall through to the empty result,
    // meaning no problem.
    const QLatin1String name(subcommand);
    if (name == QLatin1String("open")) {
        // Consumer fields are checked only when consumerOf returns some.
        const std::optional<ConsumerFields> consumer = consumerOf(args);
        return consumer ? textProblem(*consumer) : QString();
    }
    if (name == QLatin1String("sell")) {
        return textProblem(saleTextsOf(args));
    }
    if (name == QLatin1String("pay")) {
        return paymentTextProblem(args.value(QStringLiteral("--text")));
    }
    if (name == QLatin1String("reverse")) {
        return paymentTextProblem(lines(args, QStringLiteral("--text")));
    }
    if (name == QLatin1String("close")) {
        return closingMessageProblem(lines(args, QStringLiteral("--message")));
    }
    return {};
}

}  // namespace

// Opens a fiscal or non-fiscal coupon with the consumer fields the options give. When the printer
// accepts, it shows the COO the printer returned and also stores it in the JSON data.
int openCouponFromCli(CliContext& cli, const CouponArguments& args, bool nonFiscal) {
    const std::optional<ConsumerFields> consumer = consumerOf(args);
    const auto mode =
        nonFiscal ? CmdKR11::OpeningMode::NonFiscalCoupon : CmdKR11::OpeningMode::FiscalCoupon;
    std::string coo;
    const StepResult step = openCouponStep(cli.session.printer.link, mode, consumer, coo);
    if (step == StepResult::Accepted) {
        cli.out << "COO: " << QString::fromStdString(coo) << '\n';
        cli.data.insert(QStringLiteral("coo"), QString::fromStdString(coo));
    }
    return stepExit(step);
}

// Registers coupon as one command carrying the whole subcommand table, its description and an
// example.
void addCouponCommands(CliCommands& commands) {
    commands.push_back(subcommandCommand(
        QStringLiteral("coupon"),
        QStringLiteral("cupom passo a passo: open, sell, adjust-item, cancel, totalize, pay, "
                       "reverse, close"),
        QStringLiteral("toolkr-cli coupon sell CANETA --price 2,50 --qty 2 --tax 18,00% --port "
                       "COM1 --json"),
        subcommands()));
}

}  // namespace toolkr
