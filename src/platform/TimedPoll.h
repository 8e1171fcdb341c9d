#pragma once

#include <poll.h>

#include <cstdint>

namespace toolkr {

class Clock;

// poll() whose time-out runs on `clock`: the descriptor count ready, 0 once the clock has
// reached `deadlineMs` with none ready, -1 on failure (errno set). Interrupted calls resume.
int pollUntil(Clock& clock, pollfd* fds, nfds_t count, std::int64_t deadlineMs);

}  // namespace toolkr
