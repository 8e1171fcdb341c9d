/*
 * Converts between QDateTime and the printer's day-count clock through whole milliseconds, formats
 * the clock and difference texts, and runs the one-second tick that advances a connected printer's
 * clock and clears it otherwise.
 */
#include "session/ClockTick.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace toolkr {

namespace {
constexpr std::int64_t kMsPerDay = 86400000;
const QDate kDayZero(1899, 12, 30);
// 31/12/9999: a printer clock beyond it is not a date (and would not fit the conversions).
constexpr double kLastDay = 2958465.0;

// Both clocks in whole milliseconds, so that a difference of exactly n seconds is not read
// as n - 1 after the printer clock has collected rounding errors.
std::int64_t msFromDays(double days) {
    // Rounds to the nearest millisecond: 0.5 days gives 43,200,000 ms.
    return std::llround(days * static_cast<double>(kMsPerDay));
}

std::int64_t msFromDateTime(const QDateTime& dateTime) {
    return kDayZero.daysTo(dateTime.date()) * kMsPerDay + dateTime.time().msecsSinceStartOfDay();
}

QString difference(std::int64_t ms) {
    const std::int64_t seconds = ms / 1000;  // truncates toward zero
    // A difference of -2500 ms gives -2 seconds, shown as "(-) 2"; -999 ms gives 0 and shows "0".
    if (seconds < 0) {
        return QStringLiteral("(-) ") + QString::number(-seconds);
    }
    return QString::number(seconds);
}

}  // namespace

QDateTime dateTimeFromDays(double days) {
    const std::int64_t ms = msFromDays(days);
    // Division truncates toward zero, so a negative count is moved down a day: -0.25 days is
    // -21,600,000 ms, which becomes day -1 at 18:00, 29/12/1899 18:00.
    std::int64_t wholeDays = ms / kMsPerDay;
    std::int64_t msOfDay = ms % kMsPerDay;
    if (msOfDay < 0) {
        --wholeDays;
        msOfDay += kMsPerDay;
    }
    return QDateTime(kDayZero.addDays(wholeDays),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(msOfDay)));
}

double daysFromDateTime(const QDateTime& dateTime) {
    return static_cast<double>(msFromDateTime(dateTime)) / static_cast<double>(kMsPerDay);
}

QString clockText(const QDateTime& dateTime, bool daylightSaving) {
    QString text = dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (daylightSaving) {
        text += QLatin1Char('V');
    }
    return text;
}

QString clockDifferenceText(double printerDays, const QDateTime& pcTime) {
    return difference(msFromDays(printerDays) - msFromDateTime(pcTime));
}

ClockTickTexts clockTick(const QDateTime& now, bool pcDaylightSaving, PrinterClock& printerClock,
                         bool connected) {
    ClockTickTexts texts;
    texts.pcTime = clockText(now, pcDaylightSaving);
    if (connected) {
        printerClock.days += kOneSecondInDays;
    }
    // An unread clock (0) is only one second's worth of days after the increment, below 1.0, so it
    // is cleared back to 0 and shown as "----" until a real reading is set.
    if (connected && printerClock.days >= 1.0 && printerClock.days < kLastDay) {
        texts.printerTime =
            clockText(dateTimeFromDays(printerClock.days), printerClock.daylightSaving);
        texts.difference = clockDifferenceText(printerClock.days, now);
    } else {
        printerClock.days = 0;
        texts.printerTime = QStringLiteral("----");
        texts.difference = QStringLiteral("----");
    }
    return texts;
}

}  // namespace toolkr
