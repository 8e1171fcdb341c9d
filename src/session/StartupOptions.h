#pragma once

#include <QString>
#include <QStringList>

namespace toolkr {

// The start-up switches. The six printer-tool switches match only as whole, case-sensitive
// arguments; the rest are this program's own additions.
struct StartupOptions {
    bool fp = false;     // "-FP": linked payment methods are chosen by the user
    bool pmfd = false;   // "-PMFD": the reports window shows the MFD pointers
    bool ved = false;    // "-VED": no right-to-left digit entry
    bool cnpj0 = false;  // "-CNPJ0"
    bool vi = false;     // "-VI": extra legend, calculation and decimals controls
    bool hp = false;     // "-HP": higher process priority

    QString simulateModel;     // "--simulate MODEL": an in-process simulated printer
    QStringList portMappings;  // "--map COMn=PATH", repeatable
    QString traceFile;         // "--trace FILE": every byte on the line, appended
};

// What the program does with its command line: run, or answer "--help" / "--version" and end,
// or refuse an argument it does not know.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    StartupOptions options;
    QString error;  // with Action::Error: what was wrong, in the user's words
};

// The whole command line, `arguments[0]` being the program path. Needs no QCoreApplication,
// so it runs before any window (or display) exists.
CommandLine parseCommandLine(const QStringList& arguments);

// The text "--help" prints, in Portuguese.
QString commandLineHelp(const QString& program);

}  // namespace toolkr
