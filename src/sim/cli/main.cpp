// toolkr-sim: a simulated KORVEN printer served on a pseudo-terminal, for anyone without a
// printer at hand. The tool (or any serial client) opens the printed path as its port.

#include "sim/CommandFamilies.h"
#include "sim/SimControl.h"
#include "sim/SimPrinter.h"
#include "sim/cli/ControlChannel.h"
#include "sim/cli/PtyCable.h"
#include "sim/cli/SimOptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

using namespace toolkr::sim;

namespace {

// Exit codes: 1 when the cable or the control channel cannot start, 2 for wrong usage, which
// includes a --logo file that does not load.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Every message goes to stderr in the local 8-bit encoding, because stdout carries only the
// pseudo-terminal path and the control answers.
void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

// Each byte becomes an upper-case hex pair and the pairs are separated by spaces, so the bytes
// 0x1b 0x02 give "1B 02".
QString hex(const Bytes& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return QString::fromLatin1(raw.toHex(' ').toUpper());
}

// A received event shows its line speed and bytes, plus its note, if any, marked as printed or as
// unanswered by `answered`. Every other kind of event is logged as sent.
void logLine(const LineEvent& event) {
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    if (event.kind == LineEvent::Received) {
        say(QStringLiteral("%1 recebido a %2 bit/s: %3")
                .arg(time)
                .arg(event.lineSpeed)
                .arg(hex(event.bytes)));
        if (!event.note.empty()) {
            say((event.answered ? QStringLiteral("%1 impresso: %2")
                                : QStringLiteral("%1 sem resposta: %2"))
                    .arg(time, QString::fromStdString(event.note)));
        }
    } else {
        say(QStringLiteral("%1 enviado: %2").arg(time, hex(event.bytes)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // `help` is checked before `error`. A parse that sets `help` therefore prints the usage and
    // exits with 0 even when it also reports a problem.
    const ParsedSimOptions parsed = parseSimOptions(arguments);
    if (parsed.options.help) {
        std::fputs(simUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!parsed.error.isEmpty()) {
        say(QStringLiteral("toolkr-sim: %1").arg(parsed.error));
        say(QStringLiteral("Use --help para ver as opções."));
        return kExitUsage;
    }
    const SimOptions& options = parsed.options;

    // These signals are taken by sigwait below; blocked before any thread starts, so that
    // none of them lands on the server's thread.
    sigset_t handledSignals;
    sigemptyset(&handledSignals);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
        sigaddset(&handledSignals, number);
    }
    pthread_sigmask(SIG_BLOCK, &handledSignals, nullptr);

    // `options.model` is dereferenced without a check, so a parse without an error must have set
    // it.
    SimPrinter printer(options.model->number);
    applySimOptions(options, printer);
    if (!options.logoFile.empty()) {
        QFile file(QString::fromStdString(options.logoFile));
        // A file that cannot be opened gives empty bytes. `loadLogoUpload` then decides, and a
        // false result exits with the usage code before the cable is plugged in.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        bool loaded = false;
        printer.update([&](SimState& state) {
            loaded = loadLogoUpload(state, Bytes(bytes.begin(), bytes.end()));
        });
        if (!loaded) {
            say(QStringLiteral("toolkr-sim: --logo %1 não é um arquivo de logotipo")
                    .arg(QString::fromStdString(options.logoFile)));
            return kExitUsage;
        }
    }
    // With --pace and --log every answer sent is followed by the rate held so far.
    PtyCable* paced = nullptr;
    LineLog log;
    // Without --log, `log` stays empty and is handed to the cable that way.
    if (options.log) {
        // `paced` is captured by reference, so this function sees the cable pointer that is set
        // only after the cable is built. Until then, and always without --pace, no rate line
        // follows a sent event.
        log = [&paced](const LineEvent& event) {
            logLine(event);
            if (paced != nullptr && event.kind == LineEvent::Sent) {
                say(paced->heldRate());
            }
        };
    }
    PtyCable cable(printer, options.linkPath, log);
    cable.setPace(options.pace);
    cable.setDropUnread(options.dropUnreadMs);
    if (options.pace) {
        paced = &cable;
    }
    QString plugProblem;
    if (!cable.plugIn(plugProblem)) {
        say(QStringLiteral("toolkr-sim: %1").arg(plugProblem));
        return kExitFailure;
    }
    // The path is printed alone on stdout and flushed at once, so a script can read the first line
    // as the port to open.
    const std::string slave = cable.slavePath();
    std::printf("%s\n", slave.c_str());
    std::fflush(stdout);

    // Control lines run on the channel's thread; the printer and the cable take calls from any
    // thread. Answers go to stdout, refusals to stderr.
    ControlChannel control([&](const std::string& line, bool tooLong) {
        // A line that was too long is skipped with a note on stderr. A refused line gives its
        // reason on stderr. A line that runs prints its output and then "ok" on stdout.
        if (tooLong) {
            say(QStringLiteral("toolkr-sim: linha de controle longa demais, ignorada"));
            return;
        }
        const ControlOutcome outcome =
            runControlLine(QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size())),
                           printer, &cable);
        if (!outcome.done) {
            say(QStringLiteral("toolkr-sim: %1").arg(outcome.problem));
            return;
        }
        std::fputs(outcome.output.toLocal8Bit().constData(), stdout);
        std::fputs("ok\n", stdout);
        std::fflush(stdout);
    });
    // Without --control the channel is never started, and the printer takes no control lines.
    if (!options.controlPath.empty()) {
        std::string controlProblem;
        if (!control.start(options.controlPath, controlProblem)) {
            say(QStringLiteral("toolkr-sim: %1").arg(QString::fromStdString(controlProblem)));
            return kExitFailure;
        }
    }

    // The text of register 83 is shown as three dotted pairs: "010203" prints as "01.02.03".
    const QString firmware = QString::fromStdString(printer.registerText(83));
    say(QStringLiteral("toolkr-sim: %1 (código %2, SB %3) a %4 bit/s em %5%6")
            .arg(QString::fromUtf8(options.model->name.data(),
                                   static_cast<qsizetype>(options.model->name.size())),
                 QString::fromUtf8(options.model->code.data(),
                                   static_cast<qsizetype>(options.model->code.size())),
                 QStringList{firmware.mid(0, 2), firmware.mid(2, 2), firmware.mid(4, 2)}.join(
                     QLatin1Char('.')))
            .arg(options.speed)
            .arg(QString::fromStdString(slave),
                 options.linkPath.empty()
                     ? QString()
                     : QStringLiteral(" (link %1)").arg(QString::fromStdString(options.linkPath))));
    say(QStringLiteral("toolkr-sim: Ctrl+C encerra; SIGUSR1 (kill -USR1 %1) desliga ou liga a "
                       "impressora.")
            .arg(::getpid()));

    // A failed sigwait is retried. SIGUSR1 toggles the printer's power and keeps waiting, and
    // SIGINT, SIGTERM or SIGHUP end the loop.
    for (;;) {
        int received = 0;
        if (sigwait(&handledSignals, &received) != 0) {
            continue;
        }
        if (received != SIGUSR1) {
            break;
        }
        if (printer.powered()) {
            printer.powerOff();
            say(QStringLiteral("toolkr-sim: impressora desligada"));
        } else {
            printer.powerOn();
            say(QStringLiteral("toolkr-sim: impressora ligada, a %1 bit/s").arg(printer.speed()));
        }
    }
    // The control channel stops first, so no control line reaches the printer or the cable while
    // the summary is printed and the cable is pulled out.
    control.stop();
    if (options.pace) {
        say(cable.heldRate());
    }
    say(QStringLiteral("toolkr-sim: %1 bytes descartados sem leitura").arg(cable.droppedBytes()));
    // The readout line appears only when the printer has a last readout. It carries a SHA-256 only
    // when that readout completed.
    if (const auto readout = printer.lastReadout()) {
        say(QStringLiteral("toolkr-sim: última leitura: %1 bytes%2")
                .arg(readout->bytes)
                .arg(readout->complete ? QStringLiteral(", SHA-256 %1")
                                             .arg(QString::fromStdString(readout->sha256))
                                       : QStringLiteral(", incompleta")));
    }
    cable.pullOut();
    return 0;
}
