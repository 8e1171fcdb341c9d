#pragma once

#include "sim/PrinterErrors.h"

// How the simulated printer lays out its answers. Every answer starts with the lead byte
// kAnswerLead (6, ACK) and has no trailing byte: the tool takes register text up to the
// first zero byte of the response buffer, so anything after the text would become part of it.
//
//   FS command (not 'R' 200):  [0] lead  [1..2] "00"  [3..5] error code, three digits
//                              [6..7] "00"  [8] the command's code byte (the error box shows it
//                              as the command number)  [9..] returned values
//                              A success answer therefore has "00000" in bytes 1..5, which is
//                              what the macro recorder looks for.
//   FS 'R' 200 register read:  [0] lead  [1..4] "0000"  [5..] the register's text
//   GS 06 status:              [0] lead  [1..14] the fourteen status digits, ASCII hex '0'..'F'
//
// ESC and GS commands that fail answer with the FS layout, their command byte in byte 8.

#include "sim/PrinterStatusBits.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace toolkr::sim {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAnswerLead = 6;

// An FS answer with `error` (0 = accepted) for the command whose code byte is `command`,
// followed by `values` from byte 9.
Bytes fsAnswer(std::uint8_t command, int error = 0, std::string_view values = {});
// The answer to FS 'R' 200: header, then the register's bytes.
Bytes registerAnswer(std::string_view text);
// The answer to GS 06.
Bytes statusAnswer(const PrinterStatus& status);

}  // namespace toolkr::sim
