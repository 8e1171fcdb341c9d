/*
 * Implements the real clock and a scaled clock that runs a fixed factor faster, used when tests
 * compress long waits. Both return at once from sleeps of zero or less.
 */
#include "platform/Clock.h"

#include <thread>

namespace toolkr {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::int64_t SystemClock::tickMs() const {
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(std::int64_t ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(milliseconds(ms));
    }
}

microseconds SystemClock::realSpan(std::int64_t ms) const {
    return milliseconds(ms);
}

ScaledClock::ScaledClock(int factor)
    : factor_(factor > 0 ? factor : 1), start_(steady_clock::now()) {}

std::int64_t ScaledClock::tickMs() const {
    // Real time since construction times the factor: at factor 100, 50 ms of real time reads as
    // 5000 ms.
    return duration_cast<milliseconds>((steady_clock::now() - start_) * factor_).count();
}

void ScaledClock::sleepMs(std::int64_t ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(realSpan(ms));
    }
}

microseconds ScaledClock::realSpan(std::int64_t ms) const {
    // Example at factor 100: 6000 ms becomes 60000 µs, 60 ms of real time. Microseconds keep short
    // spans from rounding to zero: 50 ms gives 500 µs.
    return microseconds(ms * 1000 / factor_);
}

Clock& systemClock() {
    // A function-local static, built on first use, shared by the whole process.
    static SystemClock clock;
    return clock;
}

}  // namespace toolkr
