#pragma once

// The authentication of a document in the station (ESC 'y' right side, 'Y' left side, '}'
// front slip) and its cancel, CAN. The answers follow the emulation register 138 names:
//
//   the printer's own FS commands:  the FS layout, the side letter as the command byte
//   "    KR-070":  6, '0', two-digit code, "00"   (accepted: "\x06" "00000")
//   "     KR-03":  refused ":E" and two digits; accepted as in KR-070
//
// A code above 99 shows as its last two digits in the emulations (147 as "47").

#include "sim/Answer.h"

#include <cstdint>

namespace toolkr::sim {

class SimState;

constexpr std::uint8_t kCancelByte = 24;

// The answer to an authentication held until a document came in, once one is; nothing while
// the station is still empty or holds none.
Bytes releaseHeldAuthentication(SimState& state);
// The answer to CAN: drops a held authentication and a jam; always answered.
Bytes cancelAuthentication(SimState& state);

}  // namespace toolkr::sim
