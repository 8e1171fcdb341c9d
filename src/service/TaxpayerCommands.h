#pragma once

// The taxpayer recording's commands: recording the user and reading the MFD's serial number.

#include "link/Link.h"

#include <optional>
#include <string>

namespace toolkr {
class Frame;
}

namespace CmdKR11 {

using toolkr::Link;

// FS 'M' 208 from the 92-byte recording data (see recordingData): CNPJ, IE, IM, GT code and
// password, and the state when `withState` (a printer identified at detection): 82 or 84
// bytes.
toolkr::Frame recordUserFrame(const std::string& recordingData, bool withState);
// Sends it; when no answer came within the default wait, waits one more second and reads
// again. The printer's answer decides (a refusal shows its message).
bool RecordUser(Link& link, const std::string& recordingData, bool withState);

// FS 'R' 201 "0020000000": the MFD's 20-character serial number from answer byte 12. Nothing
// when no answer came, the printer refused or the answer is shorter than 32 bytes.
std::optional<std::string> ReadMfdSerial(Link& link);
// The serial number in an answer of `count` bytes, for the reading above and its fuzz harness.
std::optional<std::string> mfdSerialFromAnswer(const std::uint8_t* answer, int count);

}  // namespace CmdKR11
