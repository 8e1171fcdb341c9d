#pragma once

#include "session/PrinterSession.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace toolkr {

// One second of the printer clock, in days.
inline constexpr double kOneSecondInDays = 1.0 / 86400.0;

// Date-times kept as days since 30/12/1899 (the printer clock's form) and back.
QDateTime dateTimeFromDays(double days);
double daysFromDateTime(const QDateTime& dateTime);

// "dd/mm/yyyy hh:mm:ss", with "V" appended in daylight-saving time.
QString clockText(const QDateTime& dateTime, bool daylightSaving);

// Printer clock minus PC time in whole seconds, truncated toward zero: "0", "12" or "(-) 3".
QString clockDifferenceText(double printerDays, const QDateTime& pcTime);

struct ClockTickTexts {
    QString pcTime;
    QString printerTime;
    QString difference;
};

// One tick of the main window's clock: advances the printer clock while a printer is
// connected (or clears it when there is none or it was never read) and gives the three texts
// shown by the windows that display the clocks.
ClockTickTexts clockTick(const QDateTime& now, bool pcDaylightSaving, PrinterClock& printerClock,
                         bool connected);

}  // namespace toolkr
