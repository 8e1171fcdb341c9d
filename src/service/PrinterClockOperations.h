#pragma once

// Reading and adjusting the printer's clock, widget-free: the intervention window, the
// taxpayer recording and toolkr-cli share them. Every function runs its exchanges under the
// caller's link turn.

#include "service/InterventionCommands.h"
#include "session/PrinterSession.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace toolkr {

class Link;

// A printer date and time as days since 30/12/1899 (the form the printer clock is kept in);
// nothing for an impossible date or time.
std::optional<double> printerClockDays(const CmdKR11::PrinterDateTime& time);

// How many attempts a clock reading makes at most, and the pause between two.
inline constexpr int kClockReadAttempts = 4;
inline constexpr int kClockRetryPauseMs = 500;

// Reads the printer clock: register 066, then the daylight-saving flag (register 108) and 066
// again, whose reading is kept unless it did not arrive. A missing answer or an impossible
// date fails the attempt; after a failed one both queues are purged and, 500 ms later, the
// next attempt runs, four in all. `clock` gets the reading, or 0 when every attempt failed.
// `stop` (when given) ends the retries early, as when the window that asked is hidden.
bool ReadPrinterClock(Link& link, PrinterClock& clock, const std::function<bool()>& stop = {});

enum class ClockAdjustment {
    Adjusted,  // set, and read back
    Refused,   // the printer refused the new time (its message was shown)
    Unread,    // set, but the clock could not be read back ("Erro ao ajustar relógio!")
};

// Whether the new time goes one hour back: daylight saving in force on the PC while the
// printer's flag (register 108, lowest bit of its first character) is off.
bool clockGoesOneHourBack(bool daylightSavingInForce, const std::string& register108);

// The clock adjustment: with the fiscal day open the printer prints, so the tool waits for
// it (5000 ms, the print's end, 500 ms, a purge) before reading the clock back. Tells the
// result ("Ajuste do relógio realizado!" or "Erro ao ajustar relógio!") through the link's
// messages; a refusal was already shown by the check.
ClockAdjustment AdjustPrinterClock(Link& link, bool daylightSavingInForce, PrinterClock& clock);

}  // namespace toolkr
