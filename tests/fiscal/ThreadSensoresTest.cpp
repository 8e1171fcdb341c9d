// The sensors worker against a simulated printer on a fast clock: its pace of polls, the
// drawer request between two of them, a silent printer, the link's turn and its end.

#include "fiscal/SensorLamps.h"
#include "fiscal/ThreadSensores.h"
#include "platform/Clock.h"
#include "protocol/FrameCodec.h"
#include "sim/PrinterStatusBits.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <mutex>

namespace toolkr::testing::thread_sensores_test {

using Bytes = std::vector<std::uint8_t>;
namespace {

class SensorsRig : public ::testing::Test {
  protected:
    SensorsRig() : rig(Wire::InProcess, ModelKR35H, clock) {}

    void SetUp() override {
        ASSERT_TRUE(rig.open());
        rig.printer.setDrawerTime(std::chrono::milliseconds(2000));
    }

    // Frames of one kind the printer received: GS 06 polls or ESC "p100" drawer commands.
    int polls() const { return count({kGs, 6}); }
    int drawers() const { return count({kEsc, 'p', '1', '0', '0'}); }
    int count(const Bytes& frame) const {
        int n = 0;
        for (const Bytes& received : rig.printer.receivedFrames()) {
            n += received == frame;
        }
        return n;
    }
    int statuses() {
        std::lock_guard lock(mutex);
        return static_cast<int>(seen.size());
    }
    // Lets the printer's clock run until `done` holds, for at most a minute of it.
    template <typename Done>
    bool runUntil(Done done) {
        for (int i = 0; i < 1200 && !done(); ++i) {
            clock.sleepMs(50);
        }
        return done();
    }

    ScaledClock clock{50};
    SimRig rig;
    std::mutex mutex;
    std::vector<StatusNibbles> seen;
    std::function<void()> onFirstStatus;
    ThreadSensores worker{rig.link, [this](const StatusNibbles& status) {
                              std::function<void()> first;
                              {
                                  std::lock_guard lock(mutex);
                                  seen.push_back(status);
                                  if (seen.size() == 1) {
                                      first = onFirstStatus;
                                  }
                              }
                              if (first) {
                                  first();
                              }
                          }};
};

TEST_F(SensorsRig, ThreeDrawerRequestsInOneCycleSendOneCommandAndLightTheDrawer) {
    // Asked three times between two polls, from the worker's own thread so that no poll can
    // come between them.
    onFirstStatus = [this] {
        worker.requestDrawer();
        worker.requestDrawer();
        worker.requestDrawer();
    };
    worker.start(rig.link.waitTurn());
    ASSERT_TRUE(runUntil([this] { return statuses() >= 3; }));
    worker.stop();
    EXPECT_EQ(drawers(), 1);
    std::lock_guard lock(mutex);
    EXPECT_FALSE(sensorLamps(seen.front())[5]) << "drawer closed before the request";
    EXPECT_TRUE(sensorLamps(seen[1])[5]) << "drawer open on the poll after it";
}

TEST_F(SensorsRig, ASilentPrinterIsPolledOnWithoutStatuses) {
    worker.start(rig.link.waitTurn());
    ASSERT_TRUE(runUntil([this] { return statuses() >= 1; }));
    rig.printer.setSilent(true);
    const int answered = statuses();
    const int pollsBefore = polls();
    ASSERT_TRUE(runUntil([&] { return polls() >= pollsBefore + 3; }));
    worker.stop();
    // At most one answer was already on its way when the printer fell silent.
    EXPECT_LE(statuses(), answered + 1);
}

TEST_F(SensorsRig, HoldsTheLinkWhilePollingAndNothingIsSentAfterStop) {
    worker.start(rig.link.waitTurn());
    ASSERT_TRUE(runUntil([this] { return polls() >= 2; }));
    EXPECT_TRUE(rig.link.turnHeldElsewhere());
    worker.stop();
    EXPECT_FALSE(worker.running());
    EXPECT_FALSE(rig.link.turnHeldElsewhere());
    const int pollsAtStop = polls();
    clock.sleepMs(3000);
    EXPECT_EQ(polls(), pollsAtStop);
    EXPECT_TRUE(rig.link.tryTurn().has_value());
}

// The status bits the simulator's control line flips reach the lamps while polling.
TEST_F(SensorsRig, PaperEndSetWhilePollingReachesItsLamp) {
    worker.start(rig.link.waitTurn());
    ASSERT_TRUE(runUntil([this] { return statuses() >= 1; }));
    rig.printer.setStatusBit(4, 1, true);
    ASSERT_TRUE(runUntil([this] {
        std::lock_guard lock(mutex);
        return sensorLamps(seen.back())[1];
    }));
    worker.stop();
}

}  // namespace
}  // namespace toolkr::testing::thread_sensores_test
