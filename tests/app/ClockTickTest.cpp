/*
 * Tests the clock texts and the once-a-second tick. A printer clock held as a day count is
 * formatted, advanced and compared with a fixed PC time. Then the main window's timer is checked
 * as it drives the labels that windows register. The pure functions are checked case by case. The
 * window test counts enable and disable calls and fires the timer's timeout by hand instead of
 * waiting a second.
 */
#include "AppFixture.h"

#include "session/ClockTick.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

namespace toolkr::testing {
namespace {

// The same instant as the fixture clock's default now_, so the pure tests and the window test
// share one PC time.
const QDateTime kPcTime(QDate(2024, 3, 10), QTime(14, 30, 5));

// Turns an offset in seconds from the PC time into the printer clock's day count; 12.9 gives the
// PC's days plus 12.9 seconds' worth of days.
double secondsFromPc(double seconds) {
    return daysFromDateTime(kPcTime) + seconds * kOneSecondInDays;
}

// The fraction is dropped either way: -3.7 shows as "(-) 3", and -0.4 as "0", with no sign once
// the whole seconds are zero.
TEST(ClockTexts, DifferenceIsTruncatedTowardZero) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {-0.4, "0"},     {-3.7, "(-) 3"}, {12.9, "12"},     {0.0, "0"}, {0.999, "0"},
        {-1.0, "(-) 1"}, {-0.999, "0"},   {3600.0, "3600"}, {1.0, "1"}, {-86400.5, "(-) 86400"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockDifferenceText(secondsFromPc(c.seconds), kPcTime),
                  QString::fromLatin1(c.text))
            << c.seconds;
    }
}

TEST(ClockTexts, DateTimeFormatAndDaylightSavingMark) {
    const QDateTime morning(QDate(2009, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(clockText(morning, false), QStringLiteral("02/01/2009 03:04:05"));
    EXPECT_EQ(clockText(morning, true), QStringLiteral("02/01/2009 03:04:05V"));
    EXPECT_EQ(clockText(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), false),
              QStringLiteral("31/12/2024 23:59:59"));
    // Days since 30/12/1899, the printer clock's form, both ways.
    EXPECT_EQ(dateTimeFromDays(1.5), QDateTime(QDate(1899, 12, 31), QTime(12, 0)));
    // Days and back again give the same date and time to the second.
    EXPECT_EQ(dateTimeFromDays(daysFromDateTime(morning)), morning);
}

// Each tick moves the printer clock one second: 11.9 s ahead becomes 12.9 s, shown as 14:30:17
// with a difference of 12. A disconnected, never-read (0) or out-of-range clock shows dashes and
// ends at zero days, keeping its daylight-saving flag.
TEST(ClockTick, PrinterClockRunsOnlyWhileConnected) {
    const struct {
        const char* name;
        bool connected;
        PrinterClock before;
        double daysAfter;
        const char* printerTime;
        const char* difference;
    } cases[] = {
        {"connected",
         true,
         {secondsFromPc(11.9), false},
         secondsFromPc(12.9),
         "10/03/2024 14:30:17",
         "12"},
        {"printer in daylight saving",
         true,
         {secondsFromPc(-4.7), true},
         secondsFromPc(-3.7),
         "10/03/2024 14:30:01V",
         "(-) 3"},
        {"disconnected", false, {secondsFromPc(0), false}, 0, "----", "----"},
        {"never read", true, {0, false}, 0, "----", "----"},
        {"not a date", true, {1e300, false}, 0, "----", "----"},
    };
    for (const auto& c : cases) {
        PrinterClock printerClock = c.before;
        // PC daylight saving is on in every case, so each PC text carries the V mark.
        const ClockTickTexts texts = clockTick(kPcTime, true, printerClock, c.connected);
        EXPECT_EQ(texts.pcTime, QStringLiteral("10/03/2024 14:30:05V")) << c.name;
        EXPECT_EQ(texts.printerTime, QString::fromLatin1(c.printerTime)) << c.name;
        EXPECT_EQ(texts.difference, QString::fromLatin1(c.difference)) << c.name;
        EXPECT_NEAR(printerClock.days, c.daysAfter, 1e-9) << c.name;
        EXPECT_EQ(printerClock.daylightSaving, c.before.daylightSaving) << c.name;
    }
}

// After 3600 one-second steps on both clocks, any drift in the summed day fractions that took the
// gap below five would truncate the difference to 4.
TEST(ClockTick, WholeSecondsStayWholeOverAnHourOfTicks) {
    PrinterClock printerClock{secondsFromPc(5), false};
    QDateTime now = kPcTime;
    for (int second = 1; second <= 3600; ++second) {
        now = now.addSecs(1);
        const ClockTickTexts texts = clockTick(now, false, printerClock, true);
        ASSERT_EQ(texts.difference, QStringLiteral("5")) << second;
    }
}

// TimerHoraPC starts stopped with a 1000 ms interval and runs only while the enable count is above
// zero.
TEST_F(MainWindowTest, ClockTickWritesTheRegisteredLabelsWhileEnabled) {
    auto* timer = control<QTimer>("TimerHoraPC");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);

    QLabel pc;
    QLabel printer;
    QLabel difference;
    auto gone = std::make_unique<QLabel>();
    // Null slots register nothing, so a window can show only some of the three texts.
    window.addClockLabels(&pc, nullptr, nullptr);
    window.addClockLabels(nullptr, &printer, &difference);
    window.addClockLabels(gone.get(), gone.get(), gone.get());
    gone.reset();  // a window that was destroyed is left out

    session.printer.link.printer().setConnected(true);
    session.printer.setPrinterClock({secondsFromPc(-4.7), false});
    // Two enables and one disable leave a count of one, so the timer keeps running.
    window.enableClockTick();
    window.enableClockTick();
    window.disableClockTick();
    ASSERT_TRUE(timer->isActive());  // one window still shows the clocks
    // Invoking timeout by name ticks at once: -4.7 s becomes -3.7 s, shown as 14:30:01 and "(-)
    // 3".
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));

    EXPECT_EQ(pc.text(), QStringLiteral("10/03/2024 14:30:05"));
    EXPECT_EQ(printer.text(), QStringLiteral("10/03/2024 14:30:01"));
    EXPECT_EQ(difference.text(), QStringLiteral("(-) 3"));
    EXPECT_NEAR(session.printer.printerClock().days, secondsFromPc(-3.7), 1e-9);

    // The window's daylight-saving box marks the PC text, and disconnecting turns the printer
    // texts to dashes and zeroes its days.
    control<QCheckBox>("cbHorarioVeraoVigente")->setChecked(true);
    session.printer.link.printer().setConnected(false);
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_EQ(pc.text(), QStringLiteral("10/03/2024 14:30:05V"));
    EXPECT_EQ(printer.text(), QStringLiteral("----"));
    EXPECT_EQ(difference.text(), QStringLiteral("----"));
    EXPECT_EQ(session.printer.printerClock().days, 0);

    // The count reaches zero and the timer stops.
    window.disableClockTick();
    EXPECT_FALSE(timer->isActive());
    window.disableClockTick();  // more hides than shows do not count below zero
    window.enableClockTick();
    EXPECT_TRUE(timer->isActive());
}

}  // namespace
}  // namespace toolkr::testing
