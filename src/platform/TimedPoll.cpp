/*
 * Repeats ppoll until a descriptor is ready or the clock's tick reaches the deadline, converting
 * what is left with the clock's realSpan; one TimedWait spans the whole loop.
 */
#include "platform/TimedPoll.h"

#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace toolkr {

int pollUntil(Clock& clock, pollfd* fds, nfds_t count, std::int64_t deadlineMs) {
    const Clock::TimedWait wait(clock, deadlineMs);
    for (;;) {
        const std::int64_t left = deadlineMs - clock.tickMs();
        if (left <= 0) {
            return 0;
        }
        const auto span = clock.realSpan(left).count();
        // The span is split as microseconds: 1,500,000 gives 1 s and 500,000,000 ns.
        const timespec timeout{static_cast<time_t>(span / 1'000'000),
                               static_cast<long>(span % 1'000'000) * 1000};
        const int ready = ::ppoll(fds, count, &timeout, nullptr);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready != 0) {
            return ready;
        }
        clock.ranOut(deadlineMs);
    }
}

}  // namespace toolkr
