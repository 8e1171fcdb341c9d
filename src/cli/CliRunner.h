#pragma once

#include <QStringList>
#include <QTextStream>

#include <atomic>

namespace toolkr {

class Clock;
class Messages;
class PortOpener;
class SettingsStore;

// What toolkr-cli runs against; tests replace the opener and the messages.
struct CliEnvironment {
    QTextStream& out;
    QTextStream& err;
    SettingsStore& settings;
    PortOpener* opener = nullptr;             // null: devices through the port map
    Messages* messages = nullptr;             // null: the printer's texts on stderr
    Clock* clock = nullptr;                   // null: real time
    const std::atomic<bool>* stop = nullptr;  // SIGINT and SIGTERM set it; null: never
};

// toolkr-cli [OPTIONS] COMMAND [ARGS] [OPTIONS], the options from cliOptions(); returns the
// exit code.
int runCli(const QStringList& arguments, CliEnvironment& environment);

}  // namespace toolkr
