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

// Scans every argument, the program path included; unknown arguments are ignored.
StartupOptions parseStartupOptions(const QStringList& arguments);

}  // namespace toolkr
