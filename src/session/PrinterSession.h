#pragma once

#include "link/Link.h"
#include "session/FiscalTables.h"

#include <mutex>
#include <string>

namespace toolkr {

// The printer clock as read from the printer, advanced by the main window's one-second tick.
struct PrinterClock {
    double days = 0;  // date-time as days since 30/12/1899 (0: unknown)
    bool daylightSaving = false;
};

// Everything that belongs to one printer: its link (with what detection found out about it),
// the code tables read from it, its clock and the document numbers it last gave. The window
// works with one; initialising several printers side by side makes one each.
class PrinterSession {
  public:
    PrinterSession(PortOpener& opener, Clock& clock, Messages& messages);

    Link link;

    // The code tables of the document windows; detection and programming mark them stale.
    FiscalTables fiscalTables;

    // Document numbers kept between the fiscal windows and the macro player.
    std::string lastCoo() const;
    void setLastCoo(const std::string& coo);
    std::string lastCcdCoo() const;
    void setLastCcdCoo(const std::string& coo);

    PrinterClock printerClock() const;
    void setPrinterClock(const PrinterClock& clock);

  private:
    mutable std::mutex mutex_;
    std::string lastCoo_ = "000000";
    std::string lastCcdCoo_ = "000000";
    PrinterClock printerClock_;
};

}  // namespace toolkr
