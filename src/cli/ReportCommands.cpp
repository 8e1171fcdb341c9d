// Commands of the reports window: the Z reduction, the MFD's occupation and size, and the
// configuration printout.

#include "cli/CliCommand.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "reports/ConfigurationReport.h"
#include "reports/MfdInfo.h"
#include "reports/ReportOperations.h"
#include "session/Session.h"

namespace toolkr {

namespace {

// The shared checker of all three report commands rejects any word after the command name.
bool noArguments(const QStringList& args, QTextStream& err) {
    if (!args.isEmpty()) {
        err << "este comando não recebe argumentos\n";
        return false;
    }
    return true;
}

int zReduction(CliContext& cli, const QStringList&) {
    Link& link = cli.session.printer.link;
    // The printer's presence and the user's confirmation are checked before the turn is taken, so
    // a declined reduction sends nothing.
    if (!PrinterPresent(link) || !ConfirmZReduction(cli.session.messages)) {
        return ExitRefused;
    }
    // The turn is held for the rest of the function and released when it returns.
    std::optional<LinkTurn> turn = link.turnOrTell();
    if (!turn) {
        return ExitRefused;
    }
    // The PC clock's current time is passed to the reduction.
    const ReportResult result = RunZReduction(*turn, cli.session.clock.now());
    // An accepted reduction whose print end was not seen gets a communication error. The exit code
    // still follows result.ok().
    if (result.accepted && !result.printEnded) {
        cli.session.messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
    }
    return result.ok() ? ExitOk : ExitRefused;
}

int mfdInfo(CliContext& cli, const QStringList&) {
    std::optional<LinkTurn> turn = cli.session.printer.link.turnOrTell();
    if (!turn) {
        return ExitRefused;
    }
    const MfdLabels labels = ReadMfdLabels(*turn);
    // All four labels are printed and stored even when absent, as empty strings, so partial
    // answers stay visible before the failure below.
    cli.out << "Ocupação da MFD: " << labels.occupation.value_or(QString()) << '\n'
            << "Capacidade da MFD: " << labels.capacity.value_or(QString()) << '\n'
            << "PL: " << labels.lowPointer.value_or(QString()) << '\n'
            << "PH: " << labels.highPointer.value_or(QString()) << '\n';
    cli.data = {{QStringLiteral("occupation"), labels.occupation.value_or(QString())},
                {QStringLiteral("capacity"), labels.capacity.value_or(QString())},
                {QStringLiteral("lowPointer"), labels.lowPointer.value_or(QString())},
                {QStringLiteral("highPointer"), labels.highPointer.value_or(QString())}};
    if (!labels.understood) {
        cli.session.messages.error(
            QStringLiteral("A impressora não informou a ocupação ou a capacidade da MFD."));
        return ExitRefused;
    }
    return ExitOk;
}

int configReport(CliContext& cli, const QStringList&) {
    std::optional<LinkTurn> turn = cli.session.printer.link.turnOrTell();
    if (!turn) {
        return ExitRefused;
    }
    const ConfigurationReportResult result = PrintConfigurationReport(*turn);
    // The same rule as the Z reduction: closed but with no print end seen is reported as a
    // communication error.
    if (result.closed && !result.printEnded) {
        cli.session.messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
    }
    return result.ok() ? ExitOk : ExitRefused;
}

}  // namespace

void addReportCommands(CliCommands& commands) {
    // The z-reduction, mfd-info and config-report commands all use noArguments as their checker.
    commands.push_back({QStringLiteral("z-reduction"),
                        {},
                        QStringLiteral("imprime a Redução Z (pergunta antes, salvo com --yes)"),
                        true,
                        false,
                        zReduction,
                        noArguments,
                        QStringLiteral("toolkr-cli z-reduction --yes --port COM1 --speed 9600")});
    commands.push_back({QStringLiteral("mfd-info"),
                        {},
                        QStringLiteral("mostra a ocupação, a capacidade e os ponteiros da MFD"),
                        true,
                        false,
                        mfdInfo,
                        noArguments,
                        QStringLiteral("toolkr-cli mfd-info --port COM1 --json")});
    commands.push_back({QStringLiteral("config-report"),
                        {},
                        QStringLiteral("imprime a configuração e o histórico da MFD em um "
                                       "Relatório Gerencial"),
                        true,
                        false,
                        configReport,
                        noArguments,
                        QStringLiteral("toolkr-cli config-report --port COM1")});
}

}  // namespace toolkr
