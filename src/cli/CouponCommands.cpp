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

using Options = QStringList;

// One subcommand: its options, how its words are checked, what it does.
struct Subcommand {
    const char* name;
    const char* usage;
    Options valued;
    Options flags;
    int minWords;
    int maxWords;
    std::function<int(CliContext&, const CouponArguments&)> run;
};

int result(StepResult step) {
    return step == StepResult::Accepted ? ExitOk : ExitRefused;
}

int usage(CliContext& cli, const QString& why) {
    cli.err << "coupon: " << why << '\n';
    return ExitUsage;
}

bool twoDigits(const QString& text) {
    static const QRegularExpression code(QStringLiteral("^[0-9]{2}$"));
    return code.match(text).hasMatch();
}

// The printer's lists for the steps that name a rate or a payment method; a failed reading
// leaves the fixed tax entries, as in the windows.
FiscalTableLists tables(CliContext& cli) {
    LoadFiscalTables(cli.session.printer.link, cli.session.printer.fiscalTables);
    return cli.session.printer.fiscalTables.lists();
}

// An entry named by its text in one of `lists`, or a two-digit code as it is.
std::optional<std::string> listCode(CliContext& cli, const QString& name,
                                    std::initializer_list<const CodedList*> lists,
                                    const char* what) {
    if (twoDigits(name)) {
        return name.toStdString();
    }
    QStringList known;
    for (const CodedList* list : lists) {
        for (const CodedEntry& entry : *list) {
            if (entry.text.compare(name, Qt::CaseInsensitive) == 0) {
                return entry.code.toStdString();
            }
            known << entry.text;
        }
    }
    cli.err << "coupon: " << what << " \"" << name << "\" não existe na impressora; use "
            << (known.isEmpty() ? QStringLiteral("um código de dois dígitos")
                                : known.join(QStringLiteral(", ")))
            << '\n';
    return std::nullopt;
}

// "--surcharge X" or "--discount X"; none when neither is given. False after a message.
bool adjustmentOption(CliContext& cli, const CouponArguments& args, int width,
                      Adjustment& adjustment) {
    const bool surcharge = args.has(QStringLiteral("--surcharge"));
    const bool discount = args.has(QStringLiteral("--discount"));
    if (surcharge && discount) {
        usage(cli, QStringLiteral("use --surcharge ou --discount, não os dois"));
        return false;
    }
    if (!surcharge && !discount) {
        adjustment = {};
        return true;
    }
    const QString amount =
        args.value(surcharge ? QStringLiteral("--surcharge") : QStringLiteral("--discount"));
    const auto parsed = adjustmentAmount(
        surcharge ? AdjustmentKind::Surcharge : AdjustmentKind::Discount, amount, width);
    if (!parsed) {
        usage(cli, QStringLiteral("valor de acréscimo ou desconto inválido: %1").arg(amount));
        return false;
    }
    adjustment = *parsed;
    return true;
}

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
    const auto digits = decimalDigits(text, decimals, width);
    if (!digits) {
        usage(cli, QStringLiteral("valor inválido para %1: %2 (até %3 dígitos, %4 decimais)")
                       .arg(QString::fromUtf8(what), text)
                       .arg(width)
                       .arg(decimals));
    }
    return digits;
}

// The consumer data the options give; none when no consumer option was given.
std::optional<ConsumerFields> consumerOf(const CouponArguments& args) {
    if (!args.has(QStringLiteral("--cpf")) && !args.has(QStringLiteral("--name")) &&
        !args.has(QStringLiteral("--address"))) {
        return std::nullopt;
    }
    return ConsumerFields{args.value(QStringLiteral("--cpf")), args.value(QStringLiteral("--name")),
                          args.value(QStringLiteral("--address"))};
}

// A sale with the texts the words and options give.
SaleRequest saleTextsOf(const CouponArguments& args) {
    SaleRequest sale;
    sale.description = args.words.join(QLatin1Char(' '));
    sale.code = args.value(QStringLiteral("--code"));
    sale.unit = args.has(QStringLiteral("--unit")) ? args.value(QStringLiteral("--unit"))
                                                   : QStringLiteral("pc");
    return sale;
}

int open(CliContext& cli, const CouponArguments& args) {
    const std::optional<ConsumerFields> consumer = consumerOf(args);
    const auto mode = args.has(QStringLiteral("--cnf")) ? CmdKR11::OpeningMode::NonFiscalCoupon
                                                        : CmdKR11::OpeningMode::FiscalCoupon;
    std::string coo;
    const StepResult step = openCouponStep(cli.session.printer.link, mode, consumer, coo);
    if (step == StepResult::Accepted) {
        cli.out << "COO: " << QString::fromStdString(coo) << '\n';
        cli.data.insert(QStringLiteral("coo"), QString::fromStdString(coo));
    }
    return result(step);
}

int sell(CliContext& cli, const CouponArguments& args) {
    SaleRequest sale = saleTextsOf(args);
    const FiscalTableLists lists = tables(cli);
    const bool iss = args.has(QStringLiteral("--iss"));
    const CodedList& taxes = iss ? lists.iss : lists.icms;
    const QString tax = args.value(QStringLiteral("--tax"));
    const auto taxCode = tax.isEmpty() ? std::optional(taxes.front().code.toStdString())
                                       : listCode(cli, tax, {&taxes}, "situação tributária");
    if (!taxCode) {
        return ExitUsage;
    }
    sale.taxCode = *taxCode;
    int quantityDecimals = lists.quantityDecimals();
    if (args.has(QStringLiteral("--qty-decimals"))) {
        const QString digit = args.value(QStringLiteral("--qty-decimals"));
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
    const auto item = itemNumber(cli, args.words[0]);
    Adjustment adjustment;
    if (!item || !adjustmentOption(cli, args, CmdKR11::kItemAmountDigits, adjustment)) {
        return ExitUsage;
    }
    if (adjustment.kind == AdjustmentKind::None) {
        return usage(cli, QStringLiteral("informe --surcharge ou --discount"));
    }
    return result(adjustSoldItemStep(cli.session.printer.link, *item, adjustment));
}

int cancel(CliContext& cli, const CouponArguments& args) {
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
    const StepResult step = totalizeStep(cli.session.printer.link, adjustment, subtotal);
    if (step == StepResult::Accepted) {
        cli.out << "Subtotal: " << amountText(subtotal) << '\n';
        cli.data.insert(QStringLiteral("subtotal"), amountText(subtotal));
    }
    return result(step);
}

// A payment method by name or two-digit code.
std::optional<std::string> method(CliContext& cli, const QString& name) {
    if (twoDigits(name)) {
        return name.toStdString();
    }
    const FiscalTableLists lists = tables(cli);
    return listCode(cli, name, {&lists.nonLinkedPayments, &lists.linkedPayments},
                    "forma de pagamento");
}

int pay(CliContext& cli, const CouponArguments& args) {
    const QString text = args.value(QStringLiteral("--text"));
    const auto code = method(cli, args.words[0]);
    const auto value = code ? amount(cli, args.words[1], 2, 12, "valor") : std::nullopt;
    if (!value) {
        return ExitUsage;
    }
    CmdKR11::Balance balance;
    const StepResult step = payStep(cli.session.printer.link, *code, *value, text, balance);
    if (step == StepResult::Accepted) {
        cli.out << "Saldo: " << balance.sign << amountText(balance.digits) << '\n';
        cli.data.insert(QStringLiteral("balance"),
                        QString::fromLatin1(&balance.sign, 1) + amountText(balance.digits));
    }
    return result(step);
}

// The printer takes the first kDocumentTextLimit bytes of a free text: say so when more were
// given (a checked text has one byte a character).
void warnIfCut(CliContext& cli, const QString& text) {
    if (static_cast<std::size_t>(text.size()) > kDocumentTextLimit) {
        cli.session.messages.notice(
            QStringLiteral("texto cortado em %1 bytes").arg(kDocumentTextLimit));
    }
}

// Each "--text" or "--message" is one line of a free text.
QString lines(const CouponArguments& args, const QString& option) {
    return linesWithCrLf(args.values.value(option).join(QLatin1Char('\n')));
}

int reverse(CliContext& cli, const CouponArguments& args) {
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

const std::vector<Subcommand>& subcommands() {
    static const std::vector<Subcommand> all = {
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
    return all;
}

const Subcommand* findSubcommand(const QStringList& args) {
    if (args.isEmpty()) {
        return nullptr;
    }
    for (const Subcommand& sub : subcommands()) {
        if (args[0] == QLatin1String(sub.name)) {
            return &sub;
        }
    }
    return nullptr;
}

// The first text of the subcommand that the frames cannot carry, with the reason; checked
// before the port is opened, so that nothing at all goes out for it.
QString textProblemOf(const Subcommand& sub, const CouponArguments& args) {
    const QLatin1String name(sub.name);
    if (name == QLatin1String("open")) {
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

std::optional<CouponArguments> parse(const Subcommand& sub, const QStringList& args, QString& why) {
    auto parsed = parseCouponArguments(args.mid(1), sub.valued, sub.flags, why);
    if (parsed && (parsed->words.size() < sub.minWords || parsed->words.size() > sub.maxWords)) {
        why = QStringLiteral("uso: coupon %1").arg(QString::fromUtf8(sub.usage));
        return std::nullopt;
    }
    if (parsed && QLatin1String(sub.name) == QLatin1String("sell") &&
        !parsed->has(QStringLiteral("--price"))) {
        why = QStringLiteral("uso: coupon %1").arg(QString::fromUtf8(sub.usage));
        return std::nullopt;
    }
    if (parsed) {
        why = textProblemOf(sub, *parsed);
        if (!why.isEmpty()) {
            return std::nullopt;
        }
    }
    return parsed;
}

bool check(const QStringList& args, QTextStream& err) {
    const Subcommand* sub = findSubcommand(args);
    if (sub == nullptr) {
        err << "uso: coupon SUBCOMANDO, um de:\n";
        for (const Subcommand& each : subcommands()) {
            err << "  coupon " << QString::fromUtf8(each.usage) << '\n';
        }
        return false;
    }
    QString why;
    if (!parse(*sub, args, why)) {
        err << "coupon: " << why << '\n';
        return false;
    }
    return true;
}

int run(CliContext& cli, const QStringList& args) {
    const Subcommand* sub = findSubcommand(args);
    QString why;
    const auto parsed = parse(*sub, args, why);
    return sub->run(cli, *parsed);
}

}  // namespace

void addCouponCommands(CliCommands& commands) {
    commands.push_back({QStringLiteral("coupon"), QStringLiteral("SUBCOMANDO ..."),
                        QStringLiteral("cupom passo a passo: open, sell, adjust-item, cancel, "
                                       "totalize, pay, reverse, close"),
                        true, true, run, check,
                        QStringLiteral("toolkr-cli coupon sell CANETA --price 2,50 --qty 2 --tax "
                                       "18,00% --port COM1 --json")});
}

}  // namespace toolkr
