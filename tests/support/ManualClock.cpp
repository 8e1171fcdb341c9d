#include "support/ManualClock.h"

#include <algorithm>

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
    std::unique_lock lock(mutex_);
    const std::int64_t deadline = now_ + ms;
    pending_.insert(deadline);
    while (now_ < deadline) {
        // Woken early when time moves on, which other threads' waits may do.
        if (moved_.wait_for(lock, realSpan(deadline - now_)) == std::cv_status::timeout) {
            moveTo(deadline);
        }
    }
    forget(deadline);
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
    forget(deadlineMs);
}

void ManualClock::forget(std::int64_t deadlineMs) {
    // Equal deadlines of two waits are one value each in the set, whichever wait inserted it:
    // each wait takes out one by value, never an element it remembers, which another wait
    // with the same deadline may already have taken.
    const auto found = pending_.find(deadlineMs);
    if (found != pending_.end()) {
        pending_.erase(found);
    }
}

void ManualClock::ranOut(std::int64_t deadlineMs) {
    std::lock_guard lock(mutex_);
    moveTo(deadlineMs);
}

void ManualClock::advance(std::int64_t ms) {
    std::lock_guard lock(mutex_);
    now_ += std::max<std::int64_t>(ms, 0);
    moved_.notify_all();
}

void ManualClock::moveTo(std::int64_t deadlineMs) {
    // A wait that ends earlier and has not run out yet goes first.
    const auto next = pending_.upper_bound(now_);
    if (deadlineMs > now_ && (next == pending_.end() || *next >= deadlineMs)) {
        now_ = deadlineMs;
        moved_.notify_all();
    }
}

}  // namespace toolkr::testing
