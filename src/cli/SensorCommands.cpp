// `sensors [--watch [--for S]]` shows the printer's sensors as the sensors window's lamps;
// `drawer open` opens the cash drawer.

#include "fiscal/SensorCommands.h"
#include "cli/CliCommand.h"
#include "cli/CliStop.h"
#include "cli/CouponArguments.h"
#include "cli/Subcommands.h"
#include "fiscal/SensorLamps.h"
#include "fiscal/ThreadSensores.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace toolkr {

namespace {

// These names are used both for registration and as the prefix of usage errors.
const QString kSensors = QStringLiteral("sensors");
const QString kDrawer = QStringLiteral("drawer");

// The JSON key of each lamp, in the order of kSensorLamps.
const std::array<const char*, kSensorLamps.size()> kLampKeys = {
    "thermalCover",   "paperEnd", "paperLow", "check",
    "authentication", "drawer",   "okiCover", "cabinet"};

// --for takes a value and --watch is a flag; any leftover word is rejected. --for must be a
// positive integer and needs --watch, so "--for 0" and "--for 5" without --watch both fail.
std::optional<CouponArguments> parseSensors(const QStringList& words, QString& why) {
    auto args =
        parseCouponArguments(words, {QStringLiteral("--for")}, {QStringLiteral("--watch")}, why);
    if (!args) {
        return std::nullopt;
    }
    if (!args->words.isEmpty()) {
        why = QStringLiteral("argumento inesperado: %1").arg(args->words.first());
        return std::nullopt;
    }
    if (args->has(QStringLiteral("--for"))) {
        bool ok = false;
        const int seconds = args->value(QStringLiteral("--for")).toInt(&ok);
        if (!ok || seconds <= 0) {
            why = QStringLiteral("--for espera um número de segundos");
            return std::nullopt;
        }
        if (!args->has(QStringLiteral("--watch"))) {
            why = QStringLiteral("--for só vale com --watch");
            return std::nullopt;
        }
    }
    return args;
}

bool shown(std::size_t lamp, bool cabinet) {
    // Every lamp except the cabinet lamp is always shown; the cabinet lamp is shown only when
    // `cabinet` is set.
    return lamp != kCabinetSensorLamp || cabinet;
}

QString lampLine(std::size_t lamp, bool lit) {
    return QStringLiteral("%1: %2").arg(QString::fromUtf8(kSensorLamps[lamp].label),
                                        lit ? QStringLiteral("aceso") : QStringLiteral("apagado"));
}

// Each shown lamp is keyed by kLampKeys at the same index as kSensorLamps.
QJsonObject lampObject(const SensorLampStates& lit, bool cabinet) {
    QJsonObject lamps;
    for (std::size_t i = 0; i < lit.size(); ++i) {
        if (shown(i, cabinet)) {
            lamps.insert(QLatin1String(kLampKeys[i]), lit[i]);
        }
    }
    return lamps;
}

// Reads once, paced as the window's worker; false (after the message) when nothing came.
int readOnce(CliContext& cli, bool cabinet) {
    Link& link = cli.session.printer.link;
    // The turn is held through the read. The sleep callback uses the link's clock and always
    // returns true, so pacing never cuts the read short.
    const LinkTurn turn = link.waitTurn();
    StatusNibbles status{};
    const bool read = CmdKR11::ReadSensors(link, status, [&link](int ms) {
        link.clock().sleepMs(ms);
        return true;
    });
    if (!read) {
        cli.session.messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
        return ExitRefused;
    }
    // Converts the status nibbles into one lit or unlit state per lamp.
    const SensorLampStates lit = sensorLamps(status);
    for (std::size_t i = 0; i < lit.size(); ++i) {
        if (shown(i, cabinet)) {
            cli.out << lampLine(i, lit[i]) << '\n';
        }
    }
    cli.data.insert(QStringLiteral("lamps"), lampObject(lit, cabinet));
    return ExitOk;
}

// Follows the lamps through the window's worker: the time and each lamp that changed, until
// Ctrl+C or the given seconds of the clock.
int watch(CliContext& cli, bool cabinet, std::int64_t forMs) {
    // A worker thread pushes each status into `pending` under `mutex` and notifies `changed`. This
    // loop drains `pending` and prints. A negative `forMs` means no time limit.
    Link& link = cli.session.printer.link;
    Clock& clock = link.clock();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<StatusNibbles> pending;
    ThreadSensores worker(link, [&](const StatusNibbles& status) {
        {
            std::lock_guard lock(mutex);
            pending.push_back(status);
        }
        changed.notify_all();
    });
    // The worker is started with a turn obtained from waitTurn.
    worker.start(link.waitTurn());
    std::optional<SensorLampStates> last;
    const std::int64_t start = clock.tickMs();
    while (!cliStopRequested() && (forMs < 0 || clock.tickMs() - start < forMs)) {
        std::vector<StatusNibbles> came;
        {
            std::unique_lock lock(mutex);
            // Waits at most 200 ms, so the stop request and the time limit are checked again even
            // when nothing arrives. The predicate guards against spurious wakeups. The swap
            // empties `pending` while the lock is held, so the worker can keep pushing.
            clock.waitUntil(changed, lock, clock.tickMs() + 200, [&] { return !pending.empty(); });
            came.swap(pending);
        }
        for (const StatusNibbles& status : came) {
            const SensorLampStates lit = sensorLamps(status);
            const QString time = clock.now().toString(QStringLiteral("HH:mm:ss"));
            QJsonObject changes;
            QStringList lines;
            for (std::size_t i = 0; i < lit.size(); ++i) {
                // With no previous state, every shown lamp counts as changed, so the first status
                // lists them all; later statuses list only lamps that differ.
                if (shown(i, cabinet) && (!last || (*last)[i] != lit[i])) {
                    changes.insert(QLatin1String(kLampKeys[i]), lit[i]);
                    lines << lampLine(i, lit[i]);
                }
            }
            // `last` is updated even when nothing changed, so the next comparison is against the
            // latest status.
            last = lit;
            if (lines.isEmpty()) {
                continue;
            }
            // In JSON mode, each change is written directly to stdout as one compact object per
            // line.
            if (cli.json) {
                QJsonObject line{{QStringLiteral("time"), time},
                                 {QStringLiteral("lamps"), changes}};
                // One object a line on stdout while watching; `out` leads to stderr then.
                QTextStream(stdout) << QJsonDocument(line).toJson(QJsonDocument::Compact) << '\n';
            } else {
                cli.out << time << '\n';
                for (const QString& text : lines) {
                    cli.out << "  " << text << '\n';
                }
                cli.out.flush();
            }
        }
    }
    // The worker's callback refers to `mutex`, `pending` and `changed`, which are locals, so it
    // must be stopped before they go out of scope.
    worker.stop();
    // The final lamps go into the data only if at least one status arrived.
    if (last) {
        cli.data.insert(QStringLiteral("lamps"), lampObject(*last, cabinet));
    }
    return ExitOk;
}

int sensors(CliContext& cli, const QStringList& words) {
    QString why;
    const auto args = parseSensors(words, why);
    if (!args) {
        return usageError(cli, kSensors, why);
    }
    // Whether the cabinet lamp appears is decided from the printer model the link holds.
    const bool cabinet = cabinetLampShown(cli.session.printer.link.printer().model());
    if (!args->has(QStringLiteral("--watch"))) {
        return readOnce(cli, cabinet);
    }
    // Converts seconds to milliseconds in 64 bits, so --for 30 gives 30000. Without --for the
    // value is -1, which means no limit.
    const std::int64_t forMs =
        args->has(QStringLiteral("--for"))
            ? std::int64_t{args->value(QStringLiteral("--for")).toInt()} * 1000
            : -1;
    return watch(cli, cabinet, forMs);
}

bool checkSensors(const QStringList& words, QTextStream& err) {
    QString why;
    if (!parseSensors(words, why)) {
        err << kSensors << ": " << why << '\n';
        return false;
    }
    return true;
}

bool checkDrawer(const QStringList& words, QTextStream& err) {
    // Only the single word "open" is accepted.
    if (words != QStringList{QStringLiteral("open")}) {
        err << kDrawer << ": use \"drawer open\"\n";
        return false;
    }
    return true;
}

int drawer(CliContext& cli, const QStringList& words) {
    if (words != QStringList{QStringLiteral("open")}) {
        return usageError(cli, kDrawer, QStringLiteral("use \"drawer open\""));
    }
    Link& link = cli.session.printer.link;
    const LinkTurn turn = link.waitTurn();
    // A result of 0 from OpenDrawer is treated as a failure.
    if (CmdKR11::OpenDrawer(link) == 0) {
        cli.session.messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
        return ExitRefused;
    }
    cli.out << "Gaveta acionada.\n";
    return ExitOk;
}

}  // namespace

void addSensorCommands(CliCommands& commands) {
    commands.push_back({kSensors, QStringLiteral("[--watch [--for S]]"),
                        QStringLiteral("mostra os sensores da impressora (lâmpadas da janela de "
                                       "sensores); --watch acompanha as mudanças"),
                        true, true, sensors, checkSensors,
                        QStringLiteral("toolkr-cli sensors --port COM1")});
    commands.push_back({kDrawer, QStringLiteral("open"),
                        QStringLiteral("aciona a gaveta de dinheiro (ESC \"p100\")"), true, true,
                        drawer, checkDrawer, QStringLiteral("toolkr-cli drawer open --port COM1")});
}

}  // namespace toolkr
