#pragma once

#include "session/PrinterSession.h"
#include "session/StartupOptions.h"
#include "session/WorkFolders.h"

#include <QString>

#include <string>

namespace toolkr {

class Clock;
class Messages;
class PortOpener;
class SettingsStore;

// Everything that lives once per process: the seams, the switches, the settings and the work
// folders, and the printer the windows work with. The program has one; tests make their own.
class Session {
  public:
    Session(Clock& clock, Messages& messages, SettingsStore& settings, PortOpener& opener);

    Clock& clock;
    Messages& messages;
    SettingsStore& settings;
    StartupOptions options;

    // The folder that holds the work folders (see WorkFolders.h); set at start-up.
    QString workDirectory;
    QString workFolder(WorkFolder folder) const;
    std::string toolVersion;  // "1.59.9": at most 10 bytes, copied into registration frames
    int stateIndex = -1;      // "Estado": the state the taxpayer window selects, -1 for none

    // The printer at the end of the link the windows use.
    PrinterSession printer;
};

}  // namespace toolkr
