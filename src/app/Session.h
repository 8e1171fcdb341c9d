#pragma once

#include "app/StartupOptions.h"
#include "fiscal/FiscalTables.h"
#include "link/Link.h"
#include "platform/ManualResetEvent.h"

#include <QString>

#include <mutex>
#include <string>

namespace toolkr {

class Clock;
class Messages;
class PortOpener;
class SettingsStore;

// The printer clock as read from the printer, advanced by the main window's one-second tick.
struct PrinterClock {
    double days = 0;  // date-time as days since 30/12/1899 (0: unknown)
    bool daylightSaving = false;
};

// Everything that lives once per process: the seams, the link, the switches and the values
// the windows share. The program has one; tests make their own.
class Session {
  public:
    Session(Clock& clock, Messages& messages, SettingsStore& settings, PortOpener& opener);

    Clock& clock;
    Messages& messages;
    SettingsStore& settings;
    Link link;
    StartupOptions options;

    QString programDirectory;
    std::string toolVersion;  // "1.59.9": at most 10 bytes, copied into registration frames
    int stateIndex = -1;      // "Estado": the state the taxpayer window selects, -1 for none

    // Document numbers kept between the fiscal windows and the macro player.
    std::string lastCoo() const;
    void setLastCoo(const std::string& coo);
    std::string lastCcdCoo() const;
    void setLastCcdCoo(const std::string& coo);

    PrinterClock printerClock() const;
    void setPrinterClock(const PrinterClock& clock);

    // The code tables of the document windows; detection and programming mark them stale.
    FiscalTables fiscalTables;

    // "Serial" and "Configuracao": the sensor worker holds "Serial" reset while it polls.
    ManualResetEvent serialEvent{true};
    ManualResetEvent configurationEvent{true};

  private:
    mutable std::mutex mutex_;
    std::string lastCoo_ = "000000";
    std::string lastCcdCoo_ = "000000";
    PrinterClock printerClock_;
};

}  // namespace toolkr
