// `ticket`: the passenger-ticket coupon one step per run. It opens with the trip and sells
// tickets; `coupon` totalizes, pays, cancels and closes it.
//
//   toolkr-cli ticket open --to Curitiba --to-uf PR
//   toolkr-cli ticket sell Passagem --price 89,90

#include "cli/Subcommands.h"
#include "fiscal/TicketSteps.h"
#include "link/CmdKR11.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QDateTime>

#include <algorithm>

namespace toolkr {

namespace {

const QString kTicket = QStringLiteral("ticket");
// Used both to validate --boarding and to parse it in open, so a date that passes the check parses
// the same way.
const QString kBoardingFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// Exact match against the printer's known states. Callers uppercase first, so "pr" becomes "PR".
bool knownState(const QString& state) {
    return std::any_of(CmdKR11::kTicketStates.begin(), CmdKR11::kTicketStates.end(),
                       [&](std::string_view known) { return state.toStdString() == known; });
}

// Absent options take the window's initial text; for example, no --platform gives "P001". An
// option given with an empty value stays empty.
QString option(const CouponArguments& args, const char* name, const char* initial) {
    const QString key = QString::fromLatin1(name);
    return args.has(key) ? args.value(key) : QString::fromUtf8(initial);
}

// Only the first character is kept, and an empty text gives '\0'.
char firstCharacter(const QString& text) {
    return text.isEmpty() ? '\0' : text[0].toLatin1();
}

// The trip and passenger the options give, with the window's initial texts for the others;
// the states, the date and the printer's state are filled in by the caller.
TicketOpening openingOf(const CouponArguments& args) {
    TicketOpening t;
    t.origin = option(args, "--from", "Cidade Origem");
    t.destination = option(args, "--to", "Cidade Destino");
    // UFs are uppercased but not defaulted; open fills empty ones from the printer.
    t.originState = args.value(QStringLiteral("--from-uf")).toUpper();
    t.destinationState = args.value(QStringLiteral("--to-uf")).toUpper();
    t.route = option(args, "--route", "Nome do trajeto");
    t.platform = option(args, "--platform", "P001");
    t.seat = option(args, "--seat", "001");
    t.mode = firstCharacter(option(args, "--mode", "1"));
    t.category = firstCharacter(option(args, "--category", "1"));
    // Any one of the three passenger options creates the passenger, the others taken as args.value
    // gives them.
    if (args.has(QStringLiteral("--rg")) || args.has(QStringLiteral("--name")) ||
        args.has(QStringLiteral("--address"))) {
        t.passenger =
            ConsumerFields{args.value(QStringLiteral("--rg")), args.value(QStringLiteral("--name")),
                           args.value(QStringLiteral("--address"))};
    }
    return t;
}

// Wrong usage of `ticket open` found without the printer: texts, states, mode, category, date.
QString openingProblem(const CouponArguments& args) {
    // Built the same way open builds it, so textProblem also sees the default texts.
    const TicketOpening t = openingOf(args);
    // Empty states pass here; open fills them from the printer.
    for (const QString& state : {t.originState, t.destinationState}) {
        if (!state.isEmpty() && !knownState(state)) {
            return QStringLiteral("UF desconhecida: %1").arg(state);
        }
    }
    for (const QString& name : {QStringLiteral("--mode"), QStringLiteral("--category")}) {
        const QString value = args.value(name);
        // String comparison on a single character leaves just "1", "2" and "3": "12" fails on
        // size, and "4" because it sorts above "3".
        if (args.has(name) &&
            (value.size() != 1 || value < QStringLiteral("1") || value > QStringLiteral("3"))) {
            return QStringLiteral("%1 aceita 1, 2 ou 3").arg(name);
        }
    }
    if (args.has(QStringLiteral("--boarding")) &&
        !QDateTime::fromString(args.value(QStringLiteral("--boarding")), kBoardingFormat)
             .isValid()) {
        return QStringLiteral("data de embarque inválida (dd/mm/aaaa hh:mm:ss): %1")
            .arg(args.value(QStringLiteral("--boarding")));
    }
    // The opening's texts are checked last through textProblem; an empty result means no problem
    // was found.
    return textProblem(t);
}

int open(CliContext& cli, const CouponArguments& args) {
    TicketOpening t = openingOf(args);
    // The printer is asked only when a UF is missing: the first two characters of register 143
    // fill each missing side.
    if (t.originState.isEmpty() || t.destinationState.isEmpty()) {
        QString problem;
        const auto state = CmdKR11::ReadRegisterChecked(cli.session.printer.link, "143", problem);
        if (!state) {
            cli.session.messages.error(problem);
            return ExitRefused;
        }
        const QString own = QString::fromLatin1(state->substr(0, 2).c_str());
        t.originState = t.originState.isEmpty() ? own : t.originState;
        t.destinationState = t.destinationState.isEmpty() ? own : t.destinationState;
    }
    // Without --boarding, the session clock's current time is used.
    const QDateTime boarding =
        args.has(QStringLiteral("--boarding"))
            ? QDateTime::fromString(args.value(QStringLiteral("--boarding")), kBoardingFormat)
            : cli.session.clock.now();
    // Sent as day, month, year, hours, minutes and seconds with no separators.
    t.boarding = boarding.toString(QStringLiteral("ddMMyyyyHHmmss")).toStdString();
    std::string coo;
    const StepResult step = openTicketStep(cli.session.printer.link, t, coo);
    // The COO is printed and stored only when the step is accepted; the exit code comes from
    // stepExit.
    if (step == StepResult::Accepted) {
        cli.out << "COO: " << QString::fromStdString(coo) << '\n';
        cli.data.insert(QStringLiteral("coo"), QString::fromStdString(coo));
    }
    return stepExit(step);
}

int sell(CliContext& cli, const CouponArguments& args) {
    // The lists are read from the printer on every sell. --iss chooses the ISS list, otherwise
    // ICMS.
    const FiscalTableLists lists = freshTables(cli);
    const CodedList& taxes = args.has(QStringLiteral("--iss")) ? lists.iss : lists.icms;
    const QString tax = args.value(QStringLiteral("--tax"));
    // Without --tax, the first entry of the chosen list is used.
    const auto taxCode = tax.isEmpty()
                             ? std::optional(taxes.front().code.toStdString())
                             : listCode(cli, kTicket, tax, {&taxes}, "situação tributária");
    // The price has 3 decimals when the printer's price decimals are 3, otherwise 2, within 8
    // digits. It is read only once the tax code is known.
    const auto price = taxCode ? amountArgument(cli, kTicket, args.value(QStringLiteral("--price")),
                                                lists.priceDecimals() == 3 ? 3 : 2, 8, "preço")
                               : std::nullopt;
    Adjustment adjustment;
    // Tax, price and adjustment errors were all printed by their helpers, so each leads to
    // ExitUsage. The adjustment uses 11 digits.
    if (!price || !adjustmentOption(cli, kTicket, args, 11, adjustment)) {
        return ExitUsage;
    }
    // The description is the words joined by spaces: "sell Passagem Curitiba" sends "Passagem
    // Curitiba".
    return stepExit(sellTicketStep(cli.session.printer.link, *taxCode, *price, adjustment,
                                   args.words.join(QLatin1Char(' '))));
}

}  // namespace

// open takes only options and no words; sell takes 1 to 20 description words and requires --price.
// Both check their texts before the port opens.
void addTicketCommands(CliCommands& commands) {
    commands.push_back(subcommandCommand(
        kTicket,
        QStringLiteral("cupom de bilhete de passagem: open, sell (totalizar, pagar e fechar com "
                       "coupon)"),
        QStringLiteral("toolkr-cli ticket open --to Curitiba --to-uf PR --port COM1"),
        {{"open",
          "open [--from CIDADE] [--from-uf UF] [--to CIDADE] [--to-uf UF] [--route T] "
          "[--platform P] [--seat N] [--mode 1|2|3] [--category 1|2|3] "
          "[--boarding \"dd/mm/aaaa hh:mm:ss\"] [--rg RG] [--name NOME] [--address ENDEREÇO]",
          {QStringLiteral("--from"), QStringLiteral("--from-uf"), QStringLiteral("--to"),
           QStringLiteral("--to-uf"), QStringLiteral("--route"), QStringLiteral("--platform"),
           QStringLiteral("--seat"), QStringLiteral("--mode"), QStringLiteral("--category"),
           QStringLiteral("--boarding"), QStringLiteral("--rg"), QStringLiteral("--name"),
           QStringLiteral("--address")},
          {},
          0,
          0,
          open,
          openingProblem},
         {"sell",
          "sell DESCRIÇÃO --price VALOR [--tax SITUAÇÃO] [--iss] [--surcharge V|P% | "
          "--discount V|P%]",
          {QStringLiteral("--price"), QStringLiteral("--tax"), QStringLiteral("--surcharge"),
           QStringLiteral("--discount")},
          {QStringLiteral("--iss")},
          1,
          20,
          sell,
          [](const CouponArguments& args) {
              // The same joined description that sell sends, checked ahead of time.
              return ticketDescriptionProblem(args.words.join(QLatin1Char(' ')));
          },
          {QStringLiteral("--price")}}}));
}

}  // namespace toolkr
