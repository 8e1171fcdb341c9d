#pragma once

#include <QString>

#include <cstdint>

namespace toolkr {

class Messages;

// The error box text for a refused answer: the command line (when showCommand), the code
// and the printer's message. The answer must hold at least 9 bytes.
QString errorMessageText(const std::uint8_t* response, bool showCommand);

// True when the printer accepted the command (error code "000" in bytes 3..5). Otherwise
// shows why, in the printer's words, and returns false. `count` 0 means no answer came; an
// answer cut before its command byte (fewer than 9 bytes) is refused as incomplete.
bool CheckResponse(Messages& messages, int count, const std::uint8_t* response,
                   bool showCommand = true);

// CheckResponse for the answer to the frame in `request`. For an FS frame an accepted answer
// must also carry the frame's code byte at byte 8: another byte means the answer belongs to
// another command (one left over from an earlier exchange), which is refused.
bool CheckAnswerTo(Messages& messages, const std::uint8_t* request, int count,
                   const std::uint8_t* response);

}  // namespace toolkr
