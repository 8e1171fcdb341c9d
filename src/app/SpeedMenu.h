#pragma once

#include <array>

namespace toolkr {

// The entries of the speed menu, in their order.
inline constexpr std::array<int, 6> kMenuSpeeds = {9600, 19200, 38400, 57600, 115200, 230400};

// Whether the speed menu offers `speed` for the connection detection found.
bool speedOffered(int speed, int portType, int model);

// Choosing 38400 on the fiscal port changes nothing: no command and no new search.
bool speedChoiceIgnored(int speed, int portType);

}  // namespace toolkr
