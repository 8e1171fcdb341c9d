#pragma once

#include "platform/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace toolkr::testing {

// Simulated time whose readings a test can assert exactly. It stands still while threads
// work and moves only when a sleep or timed wait on it runs out (to that wait's deadline, and
// never past the deadline of a wait still pending: deadlines are reached in order) or when
// the test calls advance(). Sleeps and waits block 1/factor of their span in real time.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int factor = 20);

    std::int64_t tickMs() const override;
    void sleepMs(std::int64_t ms) override;
    std::chrono::microseconds realSpan(std::int64_t ms) const override;
    void waitBegins(std::int64_t deadlineMs) override;
    void waitEnds(std::int64_t deadlineMs) override;
    void ranOut(std::int64_t deadlineMs) override;

    void advance(std::int64_t ms);

  private:
    // With the mutex held: moves to `deadlineMs` unless an earlier deadline is pending.
    void moveTo(std::int64_t deadlineMs);

    int factor_;
    // With the mutex held: one pending deadline of that value is over.
    void forget(std::int64_t deadlineMs);

    mutable std::mutex mutex_;
    std::condition_variable moved_;  // time went on: sleepers look again
    std::int64_t now_ = 0;
    std::multiset<std::int64_t> pending_;
};

}  // namespace toolkr::testing
