#pragma once

// The management report ("Relatório Gerencial") commands: open, print text, close. The reports
// window's configuration printout and the management report window send them.

#include "link/Frame.h"
#include "link/Link.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CmdKR11 {

using toolkr::Frame;
using toolkr::Link;

// The most text bytes one FS 'F' 231 frame carries: the request buffer less the frame's
// 8 bytes of its own (introducer, letter, code, 3 prefix bytes, end byte, checksum).
inline constexpr std::size_t kManagementTextLimit = toolkr::kRequestSize - 8;

// FS 'F' 230 with the report's index as two digits ("01" for the first). True when the
// printer accepted; then, when `coo` is given, it receives the document's COO (the 6
// characters from answer byte 9).
bool OpenManagementReport(Link& link, std::string_view index, std::string* coo = nullptr);

// FS 'F' 231: prints Windows-1252 text (up to a zero byte, if it holds one; line feeds break
// lines). `bitmap` '0' prints no promotional bitmap; any other character prints that bitmap
// ('1'..'9') before the text. A text longer than kManagementTextLimit goes in several
// frames, each ending after a line feed where one fits; only the first prints the bitmap.
// True when the printer accepted every frame; the first refusal ends the text.
bool PrintManagementText(Link& link, std::string_view text, char bitmap = '0');

// The frames FS 'F' `code` of a printed text with a bitmap prefix, as PrintManagementText
// sends them: ESC 'B' and `bitmap` on the first frame ('0': three zero bytes), three zero
// bytes on the others, each piece ended by 255. An empty text gives one frame.
std::vector<Frame> PrefixedTextFrames(std::uint8_t code, std::string_view text, char bitmap);

// FS 'F' 232. True when the printer accepted.
bool CloseManagementReport(Link& link);

}  // namespace CmdKR11
