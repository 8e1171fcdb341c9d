#pragma once

#include <cstdint>

namespace toolkr {

// How long ReadResponse waits for a delivery.
enum WaitMode : std::int8_t {
    WaitDefault = 0,  // 6000 ms
    WaitNone = 1,     // no limit
    WaitShort = 2,    // 100 ms
    WaitMedium = 3,   // 2000 ms
};

// The deadline of a wait mode in milliseconds, or -1 for none.
constexpr int waitDeadlineMs(WaitMode mode) {
    switch (mode) {
        case WaitDefault:
            return 6000;
        case WaitShort:
            return 100;
        case WaitMedium:
            return 2000;
        case WaitNone:
            break;
    }
    return -1;
}

}  // namespace toolkr
