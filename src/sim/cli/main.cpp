// toolkr-sim: a simulated KORVEN printer served on a pseudo-terminal, for anyone without a
// printer at hand. The tool (or any serial client) opens the printed path as its port.

#include "sim/CommandFamilies.h"
#include "sim/PtyPrinterServer.h"
#include "sim/SimPrinter.h"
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

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
}

QString hex(const Bytes& bytes) {
    const QByteArray raw(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<qsizetype>(bytes.size()));
    return QString::fromLatin1(raw.toHex(' ').toUpper());
}

void logLine(const LineEvent& event) {
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    if (event.kind == LineEvent::Received) {
        say(QStringLiteral("%1 recebido a %2 bit/s: %3")
                .arg(time)
                .arg(event.lineSpeed)
                .arg(hex(event.bytes)));
        if (!event.note.empty()) {
            say(QStringLiteral("%1 sem resposta: %2")
                    .arg(time, QString::fromStdString(event.note)));
        }
    } else {
        say(QStringLiteral("%1 enviado: %2").arg(time, hex(event.bytes)));
    }
}

// Points `link` at `target`, replacing an older symbolic link but never any other file.
bool makeLink(const std::string& link, const std::string& target, QString& error) {
    struct stat existing {};
    if (::lstat(link.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode)) {
        error = QStringLiteral("%1 já existe e não é um link simbólico; escolha outro caminho.")
                    .arg(QString::fromStdString(link));
        return false;
    }
    const std::string temporary = link + ".toolkr-sim-" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(target.c_str(), temporary.c_str()) != 0 ||
        ::rename(temporary.c_str(), link.c_str()) != 0) {
        error =
            QStringLiteral("não foi possível criar o link %1: %2")
                .arg(QString::fromStdString(link), QString::fromLocal8Bit(std::strerror(errno)));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Removes `link` only while it still points at our terminal.
void removeLink(const std::string& link, const std::string& target) {
    char buffer[4096];
    const ssize_t size = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    if (size > 0 && std::string(buffer, static_cast<std::size_t>(size)) == target) {
        ::unlink(link.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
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

    SimPrinter printer(options.model->number);
    applySimOptions(options, printer);
    if (!options.logoFile.empty()) {
        QFile file(QString::fromStdString(options.logoFile));
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        bool loaded = false;
        printer.update([&](SimState& state) {
            loaded = loadLogoUpload(state, Bytes(bytes.begin(), bytes.end()));
        });
        if (!loaded) {
            say(QStringLiteral("toolkr-sim: --logo %1 não é um arquivo de logotipo")
                    .arg(QString::fromStdString(options.logoFile)));
            return 2;
        }
    }
    PtyPrinterServer server(printer);
    if (options.log) {
        server.setLog(logLine);
    }
    std::string error;
    if (!server.start(error)) {
        say(QStringLiteral("toolkr-sim: %1").arg(QString::fromStdString(error)));
        return kExitFailure;
    }
    const std::string& slave = server.slavePath();
    if (!options.linkPath.empty()) {
        QString linkError;
        if (!makeLink(options.linkPath, slave, linkError)) {
            say(QStringLiteral("toolkr-sim: %1").arg(linkError));
            return kExitFailure;
        }
    }
    std::printf("%s\n", slave.c_str());
    std::fflush(stdout);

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
    server.stop();
    if (!options.linkPath.empty()) {
        removeLink(options.linkPath, slave);
    }
    return 0;
}
