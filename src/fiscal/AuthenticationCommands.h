#pragma once

// Authentication of a document inserted in the printer's document station: the ESC frame that
// prints the text on it, and how the printer's answer is judged in each emulation mode.

#include "link/Frame.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace CmdKR11 {

using toolkr::Frame;

enum class AuthenticationSide { Right, Left, Front };

inline constexpr std::size_t kAuthenticationTextLength = 18;
inline constexpr std::uint8_t kCancel = 24;  // CAN: the printer stops waiting for the paper

// ESC, the side letter ('y' right, 'Y' left, '}' front slip), the text, then LF for the sides
// or 255 for the front. No checksum.
Frame AuthenticationFrame(AuthenticationSide side, std::string_view text);

struct AuthenticationVerdict {
    bool ok = true;
    QString message;  // the error box's text when not ok
};

// `emulation` as ReadEmulation gives it ('2', '3', or 0 for the printer's own mode). Its own
// mode accepts whatever came; mode 2 wants "00" in bytes 2..3; mode 3 fails on ":E".
AuthenticationVerdict JudgeAuthentication(char emulation, const std::uint8_t* answer,
                                          std::size_t count);

}  // namespace CmdKR11
