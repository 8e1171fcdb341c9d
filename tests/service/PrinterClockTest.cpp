#include "ServiceFixture.h"

#include "service/PrinterClockOperations.h"
#include "session/ClockTick.h"
#include "sim/Answer.h"
#include "sim/SimState.h"

namespace toolkr::testing {
namespace {

constexpr std::int64_t kOneReadMs = 6000;

class PrinterClockReading : public ServiceSimTest {};

TEST_F(PrinterClockReading, ReadsTheClockTwiceAroundTheDaylightSavingFlag) {
    setClockOffset(-200);
    rig.printer.setRegister(108, "1");
    PrinterClock clock;
    ASSERT_TRUE(ReadPrinterClock(link, clock));
    EXPECT_EQ(clockDifferenceText(clock.days, pcClock.now()), QStringLiteral("(-) 200"));
    EXPECT_TRUE(clock.daylightSaving);
    EXPECT_EQ(paramsOf('R', 200), (std::vector<std::string>{"066", "108", "066"}));
}

// Every answer that is no possible clock fails the attempt: four attempts, each reading the
// clock, the flag and the clock again, with a pause between two attempts.
TEST_F(PrinterClockReading, AnswersThatAreNoClockAreReadFourTimesThenGivenUp) {
    const char* const answers[] = {"32122025100000", "31022025100000", "10122025250000",
                                   "1012202A100000", "1012",           "999999"};
    for (const char* answer : answers) {
        rig.printer.clearReceivedFrames();
        setClockText(answer);
        PrinterClock clock{45000.5, false};
        const std::int64_t start = pcClock.tickMs();
        EXPECT_FALSE(ReadPrinterClock(link, clock)) << answer;
        EXPECT_EQ(clock.days, 0) << answer;
        EXPECT_EQ(framesOf('R', 200).size(), 12u) << answer;
        const std::int64_t spent = pcClock.tickMs() - start;
        EXPECT_GE(spent, 3 * kClockRetryPauseMs) << answer;
        EXPECT_LT(spent, kOneReadMs) << answer;  // no attempt waited for a missing answer
    }
}

TEST_F(PrinterClockReading, ASilentPrinterTakesFourTimeOutsAndThreePauses) {
    rig.printer.setSilent(true);
    PrinterClock clock;
    const std::int64_t start = pcClock.tickMs();
    EXPECT_FALSE(ReadPrinterClock(link, clock));
    const std::int64_t spent = pcClock.tickMs() - start;
    EXPECT_GE(spent, 4 * kOneReadMs + 3 * kClockRetryPauseMs);
    EXPECT_LT(spent, 4 * kOneReadMs + 3 * kClockRetryPauseMs + 1000);
    EXPECT_EQ(framesOf('R', 200).size(), 4u);  // a silent first read skips the rest
}

TEST_F(PrinterClockReading, AStopEndsTheAttempts) {
    rig.printer.setSilent(true);
    PrinterClock clock;
    int asked = 0;
    EXPECT_FALSE(ReadPrinterClock(link, clock, [&asked] { return ++asked >= 2; }));
    EXPECT_EQ(framesOf('R', 200).size(), 2u);
}

class ClockAdjustmentTest : public ServiceSimTest {};

// The PC's daylight-saving box against the printer's flag (register 108, lowest bit): only a
// box in force over a flag that is off sends the time one hour back.
TEST_F(ClockAdjustmentTest, DaylightSavingSendsOneHourBackOnlyWhenThePrinterHasItOff) {
    const struct {
        bool box;
        const char* flag;  // nullptr: the printer does not answer register 108
        bool oneHourBack;
    } cases[] = {
        {true, "0", true},   {true, "2", true},   {true, "1", false},  {true, nullptr, false},
        {false, "0", false}, {false, "2", false}, {false, "1", false}, {false, nullptr, false},
    };
    // A register 108 that goes unanswered; everything else as the printer holds it.
    bool silentFlag = false;
    rig.printer.registerHandler(
        kFs, 'R', 200, [&silentFlag](sim::SimState& state, const sim::Request& request) {
            const std::string number(request.paramText());
            if (number == "108" && silentFlag) {
                return sim::Bytes{};
            }
            if (number == "066") {
                return sim::registerAnswer(
                    state.printerNow().toString("ddMMyyyyHHmmss").toStdString());
            }
            return sim::registerAnswer(state.storedRegister(std::stoi(number)));
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box ? "box on, " : "box off, ") + (c.flag ? c.flag : "silent"));
        rig.printer.clearReceivedFrames();
        silentFlag = c.flag == nullptr;
        if (c.flag != nullptr) {
            rig.printer.setRegister(108, c.flag);
        }
        // The PC time at the moment of sending lies between the two readings.
        const QDateTime before = pcClock.now().addSecs(-1);
        PrinterClock read;
        AdjustPrinterClock(link, c.box, read);
        const QDateTime after = pcClock.now();
        const auto sent = paramsOf('M', 200);
        ASSERT_EQ(sent.size(), 1u);
        const QDateTime pcSent =
            QDateTime::fromString(QString::fromStdString(sent[0]), "ddMMyyyyHHmmss")
                .addSecs(c.oneHourBack ? 3600 : 0);
        EXPECT_GE(pcSent, before);
        EXPECT_LE(pcSent, after);
    }
}

TEST_F(ClockAdjustmentTest, ReadsBackAndTells) {
    setClockOffset(-200);
    PrinterClock clock;
    EXPECT_EQ(AdjustPrinterClock(link, false, clock), ClockAdjustment::Adjusted);
    EXPECT_EQ(rig.messages.notices(), QStringList{"Ajuste do relógio realizado!"});
    EXPECT_EQ(clockDifferenceText(clock.days, pcClock.now()), QStringLiteral("0"));
}

TEST_F(ClockAdjustmentTest, ARefusalStopsBeforeTheReadBack) {
    rig.printer.setRegister(75, "01012099000000");  // a record after any time it could be set to
    PrinterClock clock;
    EXPECT_EQ(AdjustPrinterClock(link, false, clock), ClockAdjustment::Refused);
    EXPECT_TRUE(rig.messages.notices().isEmpty());
    ASSERT_EQ(rig.messages.errors().size(), 1);
    EXPECT_TRUE(rig.messages.errors()[0].contains("Data inferior ao do último documento"));
    EXPECT_EQ(paramsOf('R', 200), (std::vector<std::string>{"108"}));
}

TEST_F(ClockAdjustmentTest, AClockThatCannotBeReadBackIsAnError) {
    // The printer accepts the time, but its clock keeps answering an impossible date.
    rig.printer.registerRegister(
        66, [](const sim::SimState&) { return std::string("00000000000000"); });
    PrinterClock clock;
    EXPECT_EQ(AdjustPrinterClock(link, false, clock), ClockAdjustment::Unread);
    EXPECT_EQ(rig.messages.errors(), QStringList{"Erro ao ajustar relógio!"});
}

// With the fiscal day open the printer prints the adjustment: the tool waits five seconds,
// then for the print's end, before it reads the clock back.
TEST_F(ClockAdjustmentTest, AnOpenFiscalDayWaitsForThePrintBeforeReadingBack) {
    rig.printer.setStatusBit(sim::kStatusFiscalDay, true);
    rig.printer.setPrintDuration(std::chrono::milliseconds(8000));
    PrinterClock clock;
    const std::int64_t start = pcClock.tickMs();
    EXPECT_EQ(AdjustPrinterClock(link, false, clock), ClockAdjustment::Adjusted);
    EXPECT_GE(pcClock.tickMs() - start, 8000 + 500);
    EXPECT_FALSE(rig.printer.printing());
}

}  // namespace
}  // namespace toolkr::testing
