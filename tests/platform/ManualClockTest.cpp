// The simulated clock the threaded tests share with the simulated printer: its readings are
// exact because time moves only from one pending deadline to the next.

#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace toolkr::testing {
namespace {

TEST(ManualClockTest, SleepsAndTimedOutWaitsEndExactlyAtTheirDeadline) {
    ManualClock clock(1000);
    clock.sleepMs(250);
    EXPECT_EQ(clock.tickMs(), 250);

    std::mutex mutex;
    std::condition_variable condition;
    std::unique_lock lock(mutex);
    EXPECT_FALSE(clock.waitUntil(condition, lock, 400, [] { return false; }));
    EXPECT_EQ(clock.tickMs(), 400);
    EXPECT_TRUE(clock.waitUntil(condition, lock, 9000, [] { return true; }));
    EXPECT_EQ(clock.tickMs(), 400);  // a wait that needs no waiting takes no time
}

TEST(ManualClockTest, AWaitDoesNotOvertakeAnEarlierDeadline) {
    ManualClock clock(1000);
    {
        const Clock::TimedWait earlier(clock, 100);
        clock.ranOut(300);  // a later wait whose real span happened to end first
        EXPECT_EQ(clock.tickMs(), 0);
        clock.ranOut(100);
        EXPECT_EQ(clock.tickMs(), 100);
        clock.ranOut(300);
        EXPECT_EQ(clock.tickMs(), 300);
    }
}

}  // namespace
}  // namespace toolkr::testing
