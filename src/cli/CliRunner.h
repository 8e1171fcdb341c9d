#pragma once

#include <QStringList>
#include <QTextStream>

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
    PortOpener* opener = nullptr;  // null: devices through the port map
    Messages* messages = nullptr;  // null: the printer's texts on stderr
    Clock* clock = nullptr;        // null: real time
};

// toolkr-cli [OPTIONS] COMMAND [ARGS] [OPTIONS], the options from cliOptions(); returns the
// exit code.
int runCli(const QStringList& arguments, CliEnvironment& environment);

}  // namespace toolkr
