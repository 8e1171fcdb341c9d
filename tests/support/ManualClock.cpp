#include "support/ManualClock.h"

#include <algorithm>
#include <thread>

namespace toolkr::testing {

ManualClock::ManualClock(int factor) : factor_(std::max(factor, 1)) {}

std::int64_t ManualClock::tickMs() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::sleepMs(std::int64_t ms) {
    if (ms <= 0) {
        return;
    }
    const std::int64_t deadline = tickMs() + ms;
    const TimedWait wait(*this, deadline);
    for (std::int64_t left = ms; left > 0; left = deadline - tickMs()) {
        std::this_thread::sleep_for(realSpan(left));
        ranOut(deadline);
    }
}

std::chrono::microseconds ManualClock::realSpan(std::int64_t ms) const {
    return std::chrono::microseconds(ms * 1000 / factor_);
}

void ManualClock::waitBegins(std::int64_t deadlineMs) {
    std::lock_guard lock(mutex_);
    pending_.insert(deadlineMs);
}

void ManualClock::waitEnds(std::int64_t deadlineMs) {
    std::lock_guard lock(mutex_);
    pending_.erase(pending_.find(deadlineMs));
}

void ManualClock::ranOut(std::int64_t deadlineMs) {
    std::lock_guard lock(mutex_);
    // A wait that ends earlier and has not run out yet goes first.
    const auto next = pending_.upper_bound(now_);
    if (next == pending_.end() || *next >= deadlineMs) {
        now_ = std::max(now_, deadlineMs);
    }
}

void ManualClock::advance(std::int64_t ms) {
    std::lock_guard lock(mutex_);
    now_ += std::max<std::int64_t>(ms, 0);
}

}  // namespace toolkr::testing
