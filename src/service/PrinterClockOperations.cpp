/*
 * Reads and sets the printer clock on a link. A reading arrives as a PrinterDateTime, is checked
 * through QDate and QTime, and is turned into a day count stored in PrinterClock with the
 * daylight-saving flag. The adjustment sets the time, waits out the print that an open fiscal day
 * causes, then reads the clock back with the same retrying reader.
 */
#include "service/PrinterClockOperations.h"

#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/ClockTick.h"

#include <QDate>
#include <QTime>

namespace toolkr {

namespace {

// The status nibble and bit read as an open fiscal day.
constexpr int kFiscalDayNibble = 3, kFiscalDayBit = 1;
constexpr int kPrintStartPauseMs = 5000;
constexpr int kAfterPrintPauseMs = 500;

// Only the lowest bit of the first character counts, e.g. "1" (0x31) is on and "0" (0x30) is off;
// an empty register reads as off.
bool flagOn(const std::string& registerText) {
    return !registerText.empty() && (static_cast<unsigned char>(registerText[0]) & 1) != 0;
}

}  // namespace

std::optional<double> printerClockDays(const CmdKR11::PrinterDateTime& time) {
    // The all-zero fallback of a clockless answer gives QDate(0, 0, 0), which is invalid, so that
    // reading fails here.
    const QDate date(time.year, time.month, time.day);
    const QTime clockTime(time.hour, time.minute, time.second, time.millisecond);
    if (!date.isValid() || !clockTime.isValid()) {
        return std::nullopt;
    }
    return daysFromDateTime(QDateTime(date, clockTime));
}

bool ReadPrinterClock(Link& link, PrinterClock& clock, const std::function<bool()>& stop) {
    // Cleared first, so that every failed return leaves 0.
    clock.days = 0;
    // Counts the attempts after the first: four attempts leave three retries.
    int retries = kClockReadAttempts - 1;
    for (;;) {
        std::optional<CmdKR11::PrinterDateTime> reading = CmdKR11::ReadPrinterDateTime(link);
        if (reading) {
            // The flag and the second clock reading are asked for only when the first reading
            // arrived. The second replaces the first only if it arrived too.
            clock.daylightSaving = flagOn(CmdKR11::ReadRegister(link, "108"));
            if (const auto second = CmdKR11::ReadPrinterDateTime(link)) {
                reading = second;
            }
        }
        if (reading) {
            if (const auto days = printerClockDays(*reading)) {
                clock.days = *days;
                return true;
            }
        }
        // Gives up after the last attempt, on link termination or when the caller's stop says so;
        // no purge or pause follows the final failure.
        if (retries == 0 || link.terminating() || (stop && stop())) {
            return false;
        }
        --retries;
        link.PurgePort();
        link.clock().sleepMs(kClockRetryPauseMs);
    }
}

bool clockGoesOneHourBack(bool daylightSavingInForce, const std::string& register108) {
    return daylightSavingInForce && !flagOn(register108);
}

ClockAdjustment AdjustPrinterClock(Link& link, bool daylightSavingInForce, PrinterClock& clock) {
    StatusNibbles status{};
    // A failed status poll counts as a closed day, so no print wait follows.
    const bool fiscalDayOpen =
        CmdKR11::PollStatus(link, status) && statusBitSet(status, kFiscalDayNibble, kFiscalDayBit);
    const bool oneHourBack =
        clockGoesOneHourBack(daylightSavingInForce, CmdKR11::ReadRegister(link, "108"));
    if (!CmdKR11::SetPrinterClock(link, oneHourBack, true)) {
        return ClockAdjustment::Refused;
    }
    if (fiscalDayOpen) {
        // The printer prints the adjustment while the day is open and answers nothing else
        // until it is done.
        link.clock().sleepMs(kPrintStartPauseMs);
        CmdKR11::WaitPrintEnd(link);
        link.clock().sleepMs(kAfterPrintPauseMs);
        link.PurgePort();
    }
    if (!ReadPrinterClock(link, clock)) {
        link.messages().error(QStringLiteral("Erro ao ajustar relógio!"));
        return ClockAdjustment::Unread;
    }
    link.messages().notice(QStringLiteral("Ajuste do relógio realizado!"));
    return ClockAdjustment::Adjusted;
}

}  // namespace toolkr
