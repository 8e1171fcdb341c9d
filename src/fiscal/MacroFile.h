#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkr::MacroFile {

using Bytes = std::vector<std::uint8_t>;

// A macro file: the model tag line, the optional decimals line, one line per accepted frame,
// and ":FIM:" when the recording was stopped while running.
inline constexpr std::size_t kTagLength = 11;      // the tag without its CR LF
inline constexpr std::size_t kTagLineLength = 13;  // where the frame lines (or "QV:") start
inline constexpr std::size_t kDecimalsLineLength = 7;
inline constexpr std::string_view kEndMark = ":FIM:";

// ":KR-11     " CR LF for the KR-11 family (KR-11, KR-2400, KR-11 USB), ":KR-35     " CR LF
// for every other model.
std::string ModelTagLine(int model);
// True when `head` starts with one of the tags the player accepts.
bool IsKnownTag(std::string_view head);
// "QV:", the quantity and price decimals characters, CR LF.
std::string DecimalsLine(char quantityDecimals, char priceDecimals);

// The text line of one frame, CR LF included. FS frames lose their checksum, which the
// decoder appends again.
std::string EncodeFrameLine(const Bytes& frame);

// The decimals the file was recorded with and where its first frame line starts. Files
// without the decimals line count as recorded with 3 quantity and 2 price decimals.
struct Header {
    char quantityDecimals = '3';
    char priceDecimals = '2';
    std::size_t firstLine = kTagLineLength;
};
Header ReadHeader(std::string_view file);

// True when the end mark stands at `pos`.
bool AtEndMark(std::string_view file, std::size_t pos);

// Decodes the line starting at `pos` (up to its CR, or the end of `file`) and moves `pos`
// past its CR LF. A frame starting with FS gets its checksum appended.
Bytes DecodeFrameLine(std::string_view file, std::size_t& pos);

// Moves the decimal point of a fixed-width digit field recorded with `recorded` decimals so
// that it reads the same amount with `current` decimals: digits shift right (losing the last)
// with fewer decimals now, left (losing the first) with more. Zeros fill the freed places.
void ShiftDecimals(std::uint8_t* field, std::size_t width, int recorded, int current);

}  // namespace toolkr::MacroFile
