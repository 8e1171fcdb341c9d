// The watch over a found printer: switching it off turns the lamp red, switching it on again
// runs a full detection. In process the watch follows CTS; over a pseudo-terminal, which has
// no modem lines, its status poll is the heartbeat.

#include "detection/RecordingDetectionView.h"
#include "detection/ThreadTestaImpr.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// The printer and the watch share one simulated time. A sleep of the test ends only after
// the watch's own pauses and waits up to then, so after it the watch has done what those
// seconds allow. The clock runs faster than real time, but the printer still takes real time
// to answer within the watch's short waits: over a pseudo-terminal, whose printer runs in a
// thread of its own, twice as fast only, so a loaded machine does not read as a silent printer.
class Monitor : public ::testing::TestWithParam<Wire> {
  protected:
    // Longer than a search with its status poll, and than a poll that gets no answer (2000 ms)
    // followed by a new search, each after the heartbeat's interval where there is no CTS.
    static constexpr std::int64_t kSettleMs = 4000 + ThreadTestaImpr::kHeartbeatMs;

    ManualClock clock{5};
    SimRig rig{GetParam(), ModelKR35H, clock};
    RecordingDetectionView view;

    // Lets the watch run until the lamp shows `lamp`. On a loaded machine the pseudo-terminal's
    // printer may miss a short wait and the watch search once more; that is not what these tests
    // judge, so a few more settling spans are allowed before the lamp is asserted.
    void settleUntil(int lamp) {
        clock.sleepMs(kSettleMs);
        for (int extra = 0; extra < 4 && view.lamp() != lamp; ++extra) clock.sleepMs(kSettleMs);
    }
};

INSTANTIATE_TEST_SUITE_P(BothWires, Monitor, ::testing::Values(Wire::InProcess, Wire::Pty),
                         ::testing::PrintToStringParamName());

TEST_P(Monitor, PowerOffIsALossAndPowerOnDetectsAgain) {
    std::atomic<int> stale{0};
    ThreadTestaImpr thread(rig.link, view, [&] { ++stale; });
    rig.link.MacroState() = MacroRecording;

    thread.start();
    settleUntil(LampGreen);
    ASSERT_EQ(view.lamp(), LampGreen) << view.calls().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(stale, 1);  // a new printer: the code tables are read again
    const int searches = static_cast<int>(view.calls().count(QStringLiteral("detecting")));

    {
        // Switched off between two polls: an answer still on its way would arrive late and be
        // taken for the next poll's, which no printer that is off can give.
        const LinkTurn between = rig.link.waitTurn();
        rig.printer.powerOff();
    }
    settleUntil(LampRed);
    ASSERT_EQ(view.lamp(), LampRed) << view.calls().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(view.status(), QStringLiteral(" Núm. Série: ????????"));
    EXPECT_TRUE(rig.link.printer().connected());  // windows keep trying and get errors
    EXPECT_EQ(rig.link.printer().snapshot().serialNumber, "????????");
    EXPECT_EQ(rig.link.MacroState(), MacroIdle);  // recording stops writing while lost
    EXPECT_EQ(stale, 2);

    rig.printer.powerOn();
    settleUntil(LampGreen);
    ASSERT_EQ(view.lamp(), LampGreen) << view.calls().join(QLatin1Char(',')).toStdString();
    EXPECT_GE(view.calls().count(QStringLiteral("detecting")), searches + 1);
    EXPECT_EQ(rig.link.MacroState(), MacroRecording);  // restored once the printer is back
    EXPECT_NE(rig.link.printer().snapshot().serialNumber, "????????");
    thread.stop();
}

TEST_P(Monitor, YellowLampFollowsTheStatusBit) {
    rig.printer.setStatusBit(6, 2, true);
    ThreadTestaImpr thread(rig.link, view);
    thread.start();
    clock.sleepMs(kSettleMs);
    EXPECT_EQ(view.lamp(), LampYellow) << view.calls().join(QLatin1Char(',')).toStdString();
    thread.stop();
}

// While another operation holds the link's turn the watch cannot poll; on a port without CTS
// those skipped heartbeats must not read as a printer gone silent.
TEST_P(Monitor, AHeldTurnIsNoSilence) {
    ThreadTestaImpr thread(rig.link, view);
    thread.start();
    clock.sleepMs(kSettleMs);
    ASSERT_EQ(view.lamp(), LampGreen);
    const QStringList before = view.calls();
    {
        const LinkTurn turn = rig.link.waitTurn();
        clock.sleepMs(4 * ThreadTestaImpr::kHeartbeatMs);
        EXPECT_EQ(view.lamp(), LampGreen) << view.calls().join(QLatin1Char(',')).toStdString();
    }
    clock.sleepMs(kSettleMs);
    EXPECT_EQ(view.lamp(), LampGreen);
    EXPECT_EQ(view.calls().count(QStringLiteral("detecting")),
              before.count(QStringLiteral("detecting")));
    thread.stop();
}

}  // namespace
}  // namespace toolkr::testing
