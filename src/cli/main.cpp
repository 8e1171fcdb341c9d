// toolkr-cli: the tool's operations without windows, for scripts and bench automation.

#include "cli/CliRunner.h"
#include "cli/CliStop.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>

// The QCoreApplication has to exist before arguments() is read and before the streams are used.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("toolkr-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    toolkr::installCliStopSignals();
    toolkr::QtSettingsStore settings;
    toolkr::CliEnvironment environment{out, err, settings};
    // mid(1) drops the program's own path, so runCli gets only the user's words; its return value
    // becomes the process exit status.
    return toolkr::runCli(QCoreApplication::arguments().mid(1), environment);
}
