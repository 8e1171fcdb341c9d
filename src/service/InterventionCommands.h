#pragma once

// The printer's clock, ECF number and configuration clearing: the commands of the
// technical-intervention window, also sent by the configuration transfer and the taxpayer
// recording.

#include "link/Link.h"
#include "link/WaitMode.h"

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>

namespace toolkr {
class Frame;
}

namespace CmdKR11 {

using toolkr::Link;
using toolkr::WaitMode;

// The printer's date and time as it answers register 066.
struct PrinterDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// FS 'M' 200 with "ddmmyyyyhhmmss": `pcTime`, one hour earlier with `oneHourBack` (which may
// cross a day, month or year).
toolkr::Frame setPrinterClockFrame(const QDateTime& pcTime, bool oneHourBack);
// Sends the PC's time (from the link's clock). With `check` the printer's answer decides
// (a refusal shows its message); without it the result is true whatever the answer.
bool SetPrinterClock(Link& link, bool oneHourBack, bool check);

// FS 'R' 200 "066". Nothing when no answer came. An answer shorter than the clock's fourteen
// characters, or with other characters than digits, gives all fields 0 (an impossible date);
// the fields are not checked as a date.
std::optional<PrinterDateTime> ReadPrinterDateTime(Link& link, WaitMode mode = toolkr::WaitDefault);
// The date and time in `answer` (the fourteen digits from answer byte 5); nothing for a short
// or lettered answer. `count` is the delivered byte count: nothing past it is read.
std::optional<PrinterDateTime> parsePrinterDateTime(const std::uint8_t* answer, int count);

// FS 'M' 203 with three digits.
bool SetEcfNumber(Link& link, std::string_view number);

// FS 'M' 201 with the first six characters of `mask`: 'Z' clears a part, 'X' leaves it.
toolkr::Frame clearConfigurationFrame(std::string_view mask);
bool ClearConfiguration(Link& link, std::string_view mask);

}  // namespace CmdKR11
