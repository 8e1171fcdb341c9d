// The technical intervention from the command line: the printer's clock, its ECF number and
// the clearing of its configuration.

#include "cli/CliCommand.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "service/InterventionOperations.h"
#include "service/PrinterClockOperations.h"
#include "session/ClockTick.h"
#include "session/Session.h"

#include <QRegularExpression>

#include <optional>

namespace toolkr {

namespace {

// The clear-config part names, in the mask's order, and the whole.
struct PartName {
    const char* name;
    // A pointer to member that selects which ClearParts flag the name sets.
    bool ClearParts::*part;
};
// Names are matched exactly and case-sensitively by clearParts.
constexpr PartName kPartNames[] = {
    {"ecf-number", &ClearParts::ecfNumber},  {"header", &ClearParts::header},
    {"tax-rates", &ClearParts::taxRates},    {"payment-methods", &ClearParts::paymentMethods},
    {"totalizers", &ClearParts::totalizers}, {"reports", &ClearParts::reports},
};
const char* const kClearUsage =
    "uso: clear-config PARTES  (lista separada por vírgulas de ecf-number, header, tax-rates, "
    "payment-methods, totalizers, reports, ou all)\n";

// The main window's "Horário de Verão vigente": --daylight-saving, else the saved setting.
bool daylightSaving(const CliContext& cli) {
    // An explicit --daylight-saving wins. Otherwise a stored HorarioVerao that is non-zero means
    // on, and a missing setting counts as 0, which means off.
    if (cli.daylightSaving) {
        return *cli.daylightSaving;
    }
    return cli.session.settings.readInt(QStringLiteral("HorarioVerao")).value_or(0) != 0;
}

// Each run is a new showing of the intervention window: the clock is adjusted before anything
// else is sent. False when that failed (the reason was shown).
bool adjustClockFirst(CliContext& cli) {
    PrinterClock clock;
    // Only the outcome is compared with Adjusted; the clock values filled in are not used.
    return AdjustPrinterClock(cli.session.printer.link, daylightSaving(cli), clock) ==
           ClockAdjustment::Adjusted;
}

void printStatusLine(CliContext& cli) {
    // Reads the printer's snapshot to print its status line and record its ECF number as Latin-1
    // text.
    const PrinterInfo printer = cli.session.printer.link.printer().snapshot();
    cli.out << ecfStatusLine(printer).trimmed() << '\n';
    cli.data.insert(QStringLiteral("ecfNumber"), QString::fromLatin1(printer.ecfNumber.c_str()));
}

// --- clock show|set

bool checkClock(const QStringList& args, QTextStream& err) {
    // Exactly one word, either "show" or "set".
    if (args.size() != 1 || (args[0] != QLatin1String("show") && args[0] != QLatin1String("set"))) {
        err << "uso: clock show|set\n";
        return false;
    }
    return true;
}

// This only reads the printer clock and never adjusts it. The PC line is printed even when the
// read fails, and the printer lines then show dashes.
int clockShow(CliContext& cli) {
    PrinterClock printerClock;
    const bool read = ReadPrinterClock(cli.session.printer.link, printerClock);
    const QDateTime now = cli.session.clock.now();
    const QString pcText = clockText(now, daylightSaving(cli));
    cli.out << "Relógio PC: " << pcText << '\n';
    cli.data.insert(QStringLiteral("pcClock"), now.toString(Qt::ISODate));
    if (!read) {
        cli.out << "Relógio Impr.: ----\n";
        cli.out << "Diferença (s): ----\n";
        cli.session.messages.error(QStringLiteral("Erro ao ler o relógio da impressora!"));
        return ExitRefused;
    }
    const QDateTime printerTime = dateTimeFromDays(printerClock.days);
    const QString difference = clockDifferenceText(printerClock.days, now);
    cli.out << "Relógio Impr.: " << clockText(printerTime, printerClock.daylightSaving) << '\n';
    cli.out << "Diferença (s): " << difference << '\n';
    cli.data.insert(QStringLiteral("printerClock"), printerTime.toString(Qt::ISODate));
    cli.data.insert(QStringLiteral("printerDaylightSaving"), printerClock.daylightSaving);
    // Positive when the printer is ahead of the PC. Integer division truncates toward zero, so
    // -1500 ms becomes -1.
    cli.data.insert(QStringLiteral("differenceSeconds"),
                    static_cast<qint64>(now.msecsTo(printerTime) / 1000));
    return ExitOk;
}

int clock(CliContext& cli, const QStringList& args) {
    // args[0] was already limited to show or set by checkClock; "set" adjusts the clock from the
    // PC.
    if (args[0] == QLatin1String("show")) {
        return clockShow(cli);
    }
    return adjustClockFirst(cli) ? ExitOk : ExitRefused;
}

// --- ecf-number N

bool checkEcfNumber(const QStringList& args, QTextStream& err) {
    // One to three digits, nothing else.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,3}$"));
    if (args.size() != 1 || !digits.match(args[0]).hasMatch()) {
        err << "uso: ecf-number N  (de 1 a 3 dígitos)\n";
        return false;
    }
    return true;
}

int ecfNumber(CliContext& cli, const QStringList& args) {
    // Pads to three digits, so "7" becomes "007". Both "0" and "000" become "001".
    QString number = args[0].rightJustified(3, QLatin1Char('0'));
    if (number == QLatin1String("000")) {
        number = QStringLiteral("001");
    }
    // The clock is adjusted first; through the short-circuit, the number is not sent when that
    // adjustment fails.
    if (!adjustClockFirst(cli) || !SendEcfNumber(cli.session.printer.link, number.toStdString())) {
        return ExitRefused;
    }
    printStatusLine(cli);
    cli.session.messages.notice(QStringLiteral("Comando executado!"));
    return ExitOk;
}

// --- clear-config PARTES

std::optional<ClearParts> clearParts(const QString& list) {
    // Every named part starts false, so only the parts listed are set.
    ClearParts parts;
    for (const PartName& name : kPartNames) {
        parts.*(name.part) = false;
    }
    // "tax-rates,reports" sets taxRates and reports. A repeated name is harmless, while an empty
    // word or an unknown name makes the whole list invalid.
    for (const QString& word : list.split(QLatin1Char(','))) {
        if (word == QLatin1String("all")) {
            parts.all = true;
            continue;
        }
        const auto* found = std::find_if(
            std::begin(kPartNames), std::end(kPartNames),
            [&word](const PartName& name) { return word == QLatin1String(name.name); });
        if (found == std::end(kPartNames)) {
            return std::nullopt;
        }
        parts.*(found->part) = true;
    }
    return parts;
}

bool checkClearConfig(const QStringList& args, QTextStream& err) {
    if (args.size() != 1 || !clearParts(args[0])) {
        err << kClearUsage;
        return false;
    }
    return true;
}

int clearConfig(CliContext& cli, const QStringList& args) {
    // Dereferences clearParts without a test, relying on checkClearConfig having accepted the same
    // text.
    const QString mask = QString::fromLatin1(clearMask(*clearParts(args[0])).c_str());
    cli.out << "Máscara: " << mask << '\n';
    cli.data.insert(QStringLiteral("mask"), mask);
    // Flushed so the mask is visible before the question is asked.
    cli.out.flush();
    if (!cli.session.messages.ask(
            QStringLiteral("Limpar a configuração da impressora (máscara %1)?").arg(mask),
            QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    // The clock is adjusted only after confirmation, and the clearing is sent only when that
    // adjustment succeeded.
    if (!adjustClockFirst(cli) ||
        !ClearPrinterConfiguration(cli.session.printer.link, mask.toStdString(),
                                   cli.session.options.fp)) {
        return ExitRefused;
    }
    // The configuration was changed, so the cached fiscal tables are marked stale.
    cli.session.printer.fiscalTables.markStale();
    printStatusLine(cli);
    cli.session.messages.notice(QStringLiteral("Comando executado!"));
    return ExitOk;
}

}  // namespace

void addServiceCommands(CliCommands& commands) {
    // All three commands registered here adjust or read the printer clock: ecf-number and
    // clear-config adjust it through adjustClockFirst, clock set adjusts it, and clock show only
    // reads it.
    commands.push_back({QStringLiteral("clock"), QStringLiteral("show|set"),
                        QStringLiteral("mostra o relógio da impressora ao lado do PC, ou o acerta "
                                       "pelo PC (--daylight-saving on|off)"),
                        true, false, clock, checkClock,
                        QStringLiteral("toolkr-cli clock set --daylight-saving off --port COM1")});
    commands.push_back({QStringLiteral("ecf-number"), QStringLiteral("N"),
                        QStringLiteral("acerta o relógio e programa o número do ECF (em MIT)"),
                        true, true, ecfNumber, checkEcfNumber,
                        QStringLiteral("toolkr-cli ecf-number 7 --port COM1")});
    commands.push_back(
        {QStringLiteral("clear-config"), QStringLiteral("PARTES"),
         QStringLiteral("acerta o relógio e limpa partes da configuração (em MIT; --fp mantém a "
                        "1a. forma vinculada; pergunta antes, --yes confirma)"),
         true, true, clearConfig, checkClearConfig,
         QStringLiteral("toolkr-cli clear-config tax-rates,reports --yes --port COM1")});
}

}  // namespace toolkr
