// `authenticate [TEXTO] [--side right|left|front] [--wait S]`: prints a text on the document in
// the printer's station, waiting for the paper; Ctrl+C, or S seconds of waiting, cancel as the
// window's "Cancelar" does.

#include "cli/CliStop.h"
#include "cli/Subcommands.h"
#include "fiscal/ThreadAutenticacao.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

namespace toolkr {

namespace {

// Command name, used both in the registration and as the prefix of every usage message this file
// prints.
const QString kAuthenticate = QStringLiteral("authenticate");
// Options that take a value; no flag options are passed, so any other option is left for
// parseCouponArguments to judge.
const QStringList kValued = {QStringLiteral("--side"), QStringLiteral("--wait")};

// Returns the parsed arguments only when every check passes, leaving `why` empty; otherwise
// nullopt with the first reason found. `check` uses it before the port is opened and `run` uses it
// again afterwards.
std::optional<CouponArguments> parse(const QStringList& words, QString& why) {
    auto args = parseCouponArguments(words, kValued, {}, why);
    if (!args) {
        return std::nullopt;
    }
    const QString side = args->value(QStringLiteral("--side"));
    // An absent --side gives an empty value and is accepted here; `run` then maps it to the right
    // side.
    if (args->has(QStringLiteral("--side")) && side != QStringLiteral("right") &&
        side != QStringLiteral("left") && side != QStringLiteral("front")) {
        why = QStringLiteral("--side aceita right, left ou front");
        return std::nullopt;
    }
    bool ok = true;
    // A non-number such as "abc" converts to 0 with ok false, and "0" or "-5" give values of 0 or
    // less, so all three are refused.
    if (args->has(QStringLiteral("--wait")) &&
        (args->value(QStringLiteral("--wait")).toInt(&ok) <= 0 || !ok)) {
        why = QStringLiteral("--wait espera um número de segundos");
        return std::nullopt;
    }
    // With no words the default text is checked. Words are joined with single spaces, so
    // `authenticate PAGO EM DINHEIRO` gives "PAGO EM DINHEIRO". `run` builds the same text the
    // same way, so the checked text is the text sent.
    const QString text = args->words.isEmpty() ? QStringLiteral("Texto Autenticação")
                                               : args->words.join(QLatin1Char(' '));
    why = authenticationTextProblem(text);
    // `why` now holds authenticationTextProblem's answer, and an empty answer means the text may
    // go.
    return why.isEmpty() ? args : std::nullopt;
}

int run(CliContext& cli, const QStringList& words) {
    QString why;
    const auto args = parse(words, why);
    if (!args) {
        return usageError(cli, kAuthenticate, why);
    }
    Link& link = cli.session.printer.link;
    const PrinterInfo printer = link.printer().snapshot();
    // The model comes from a snapshot of the identified printer, which is why the command
    // registers with identify set.
    if (printer.model != ModelKR2400 && printer.model != ModelOrbe3) {
        cli.session.messages.error(
            QStringLiteral("Autenticação disponível apenas na KR-2400 e na ORBE 3."));
        return ExitRefused;
    }
    const QString side = args->value(QStringLiteral("--side"));
    // Front printing (slip) depends on the firmware only on the KR-2400. With version 10200 it is
    // refused; with 10300 it is allowed. The ORBE 3 always allows it.
    const bool frontAllowed = (printer.model == ModelKR2400 && printer.firmwareVersion >= 10300) ||
                              printer.model == ModelOrbe3;
    if (side == QStringLiteral("front") && !frontAllowed) {
        cli.session.messages.error(
            QStringLiteral("Esta impressora não autentica na frente (slip)."));
        return ExitRefused;
    }
    AuthenticationRequest request;
    request.text = args->words.isEmpty() ? QStringLiteral("Texto Autenticação")
                                         : args->words.join(QLatin1Char(' '));
    request.side = side == QStringLiteral("left")    ? CmdKR11::AuthenticationSide::Left
                   : side == QStringLiteral("front") ? CmdKR11::AuthenticationSide::Front
                                                     : CmdKR11::AuthenticationSide::Right;
    // For example, --wait 30 gives 30000 ms. Without --wait the value is -1, and the stop test
    // below never looks at the clock.
    const std::int64_t waitMs =
        args->has(QStringLiteral("--wait"))
            ? std::int64_t{args->value(QStringLiteral("--wait")).toInt()} * 1000
            : -1;
    // The start time is taken before the link turn is obtained, so any time spent waiting for the
    // turn counts toward --wait.
    const std::int64_t startMs = cli.session.clock.tickMs();
    const std::optional<LinkTurn> turn = link.turnOrTell();
    // With no turn the command ends here as refused; when a turn is given, it is held in scope
    // until Authenticate returns.
    if (!turn) {
        return ExitRefused;
    }
    // The callable tells Authenticate to stop. For example, with --wait 5 and a start at tick
    // 1000, it returns true from tick 6000 on. Ctrl+C makes it true at any time.
    const AuthenticationOutcome outcome = Authenticate(link, request, [&] {
        return cliStopRequested() ||
               (waitMs >= 0 && cli.session.clock.tickMs() - startMs >= waitMs);
    });
    if (outcome == AuthenticationOutcome::Cancelled) {
        cli.session.messages.notice(QStringLiteral("Aviso: Autenticação cancelada."));
    }
    // Authenticated exits 0, NotSent exits with the usage code 2, and every other outcome exits 1.
    return outcome == AuthenticationOutcome::Authenticated ? ExitOk
           : outcome == AuthenticationOutcome::NotSent     ? ExitUsage
                                                           : ExitRefused;
}

// Runs only the parse, without a port, and prints "authenticate: reason" when it fails.
bool check(const QStringList& words, QTextStream& err) {
    QString why;
    if (!parse(words, why)) {
        err << kAuthenticate << ": " << why << '\n';
        return false;
    }
    return true;
}

}  // namespace

// The two true values are needsPrinter and identify; `run` needs an open link and a known model.
void addAuthenticationCommand(CliCommands& commands) {
    commands.push_back(
        {kAuthenticate, QStringLiteral("[TEXTO] [--side right|left|front] [--wait S]"),
         QStringLiteral("autentica o documento inserido na impressora"), true, true, run, check,
         QStringLiteral("toolkr-cli authenticate PAGO --side left --port COM1")});
}

}  // namespace toolkr
