// The watch over a found printer: switching it off turns the lamp red, switching it on again
// runs a full detection.

#include "detection/RecordingDetectionView.h"
#include "detection/ThreadTestaImpr.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace toolkr::testing {
namespace {

bool eventually(const std::function<bool()>& condition, int timeoutMs = 8000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

TEST(Monitor, PowerOffIsALossAndPowerOnDetectsAgain) {
    SimRig rig(Wire::InProcess);
    RecordingDetectionView view;
    std::atomic<int> stale{0};
    ThreadTestaImpr thread(rig.link, view, [&] { ++stale; });
    rig.link.MacroState() = MacroRecording;

    thread.start();
    ASSERT_TRUE(eventually([&] { return view.lamp() == LampGreen; }));
    EXPECT_EQ(stale, 1);  // a new printer: the code tables are read again
    const int searches = static_cast<int>(view.calls().count(QStringLiteral("detecting")));

    rig.printer.powerOff();
    ASSERT_TRUE(eventually([&] { return view.lamp() == LampRed; }))
        << view.calls().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(view.status(), QStringLiteral(" Núm. Série: ????????"));
    EXPECT_TRUE(rig.link.printer().connected());  // windows keep trying and get errors
    EXPECT_EQ(rig.link.printer().snapshot().serialNumber, "????????");
    EXPECT_EQ(rig.link.MacroState(), MacroIdle);  // recording stops writing while lost
    EXPECT_EQ(stale, 2);

    rig.printer.powerOn();
    ASSERT_TRUE(eventually([&] { return view.lamp() == LampGreen; }));
    EXPECT_EQ(view.calls().count(QStringLiteral("detecting")), searches + 1);
    EXPECT_EQ(rig.link.MacroState(), MacroRecording);  // restored once the printer is back
    EXPECT_NE(rig.link.printer().snapshot().serialNumber, "????????");
    thread.stop();
}

TEST(Monitor, YellowLampFollowsTheStatusBit) {
    SimRig rig(Wire::InProcess);
    rig.printer.setStatusBit(6, 2, true);
    RecordingDetectionView view;
    ThreadTestaImpr thread(rig.link, view);
    thread.start();
    EXPECT_TRUE(eventually([&] { return view.lamp() == LampYellow; }));
    thread.stop();
}

}  // namespace
}  // namespace toolkr::testing
