#pragma once

// The line speeds the printer can run at and the code character that asks for each in the
// speed change, FS 'C' 213.

#include <algorithm>
#include <array>

namespace toolkr::sim {

struct SpeedCode {
    char code;
    int speed;  // bit/s
};

inline constexpr std::array<SpeedCode, 6> kSpeedCodes = {{
    {'9', 9600},
    {'6', 19200},
    {'7', 38400},
    {'5', 57600},
    {'8', 115200},
    {'3', 230400},
}};

// The speed a code character asks for; 0 for a character the printer does not know.
inline int speedForCode(char code) {
    const auto* it = std::find_if(kSpeedCodes.begin(), kSpeedCodes.end(),
                                  [&](const SpeedCode& s) { return s.code == code; });
    return it == kSpeedCodes.end() ? 0 : it->speed;
}

inline bool printerRunsAt(int speed) {
    return std::any_of(kSpeedCodes.begin(), kSpeedCodes.end(),
                       [&](const SpeedCode& s) { return s.speed == speed; });
}

}  // namespace toolkr::sim
