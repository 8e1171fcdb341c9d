/*
 * Converts between printer frames and the text lines of a macro file, and reads the file's header.
 * Each frame becomes one line, with some control bytes written as bracketed names such as "[FS]"
 * and command bytes as three-digit codes such as "[201]". ReadHeader gives the recorded decimals
 * and where the first frame line starts; DecodeFrameLine then decodes one line and moves a
 * position forward, and AtEndMark tests for the end mark at that position. ShiftDecimals moves a
 * recorded digit field to another number of decimals.
 */
#include "fiscal/MacroFile.h"

#include "link/Frame.h"
#include "link/PrinterState.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace toolkr::MacroFile {
namespace {

// Each tag is 11 characters, kTagLength. ModelTagLine writes only the first two; the other two are
// accepted when a file is read.
constexpr std::array<std::string_view, 4> kTags = {":KR-11     ", ":KR-35     ", ":KR-2400   ",
                                                   ":KR-35 L/H "};

// The escaped names a line may hold, and their bytes.
struct Escape {
    std::string_view text;
    std::uint8_t byte;
};
// The names DecodeFrameLine turns back into bytes. appendEscaped never writes "[ESC]" for a data
// byte; it appears only at the start of an ESC frame.
constexpr std::array<Escape, 5> kEscapes = {{
    {"[ESC]", kEsc},
    {"[FS]", kFs},
    {"[CR]", 13},
    {"[LF]", 10},
    {"[255]", 255},
}};

// LF, CR, FS and 255 are written as names, so a frame line never holds a CR or LF that would end
// it early; every other byte is written as itself.
void appendEscaped(std::string& line, std::uint8_t byte) {
    switch (byte) {
        case 10:
            line += "[LF]";
            break;
        case 13:
            line += "[CR]";
            break;
        case kFs:
            line += "[FS]";
            break;
        case 255:
            line += "[255]";
            break;
        default:
            line += static_cast<char>(byte);
            break;
    }
}

// Always five characters, e.g. 201 as "[201]" and 7 as "[007]", the form DecodeFrameLine reads
// back.
void appendCode(std::string& line, std::uint8_t byte) {
    line += '[';
    line += static_cast<char>('0' + byte / 100);
    line += static_cast<char>('0' + byte / 10 % 10);
    line += static_cast<char>('0' + byte % 10);
    line += ']';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string ModelTagLine(int model) {
    const bool kr11Family = model == ModelKR11 || model == ModelKR2400 || model == ModelKR11Usb;
    return std::string(kr11Family ? ":KR-11     " : ":KR-35     ") + "\r\n";
}

bool IsKnownTag(std::string_view head) {
    return std::ranges::any_of(kTags, [&](std::string_view tag) { return head.starts_with(tag); });
}

std::string DecimalsLine(char quantityDecimals, char priceDecimals) {
    return std::string("QV:") + quantityDecimals + priceDecimals + "\r\n";
}

// An FS frame of FS, 'F', 201, data, checksum becomes "[FS]F[201]", then the data, then CR LF, and
// its last byte is dropped only when the frame has more than three bytes. An ESC frame keeps its
// second byte as a code and the rest through appendEscaped; other frames go byte by byte.
std::string EncodeFrameLine(const Bytes& frame) {
    std::string line;
    std::size_t from = 0;
    std::size_t to = frame.size();
    if (!frame.empty() && frame[0] == kEsc) {
        line += "[ESC]";
        if (frame.size() > 1) {
            appendCode(line, frame[1]);
        }
        from = 2;
    } else if (!frame.empty() && frame[0] == kFs) {
        line += "[FS]";
        if (frame.size() > 1) {
            appendEscaped(line, frame[1]);
        }
        if (frame.size() > 2) {
            appendCode(line, frame[2]);
        }
        from = 3;
        // The checksum is left out; the player computes it again.
        to = frame.size() > 3 ? frame.size() - 1 : frame.size();
    }
    for (std::size_t i = from; i < to; ++i) {
        appendEscaped(line, frame[i]);
    }
    return line + "\r\n";
}

Header ReadHeader(std::string_view file) {
    Header header;
    // Only an exact "QV:" after the 13-character tag line counts. ":KR-11     \r\nQV:32\r\n" gives
    // '3', '2' and firstLine 20; anything else keeps the defaults and firstLine 13.
    if (file.size() >= kTagLineLength + 5 && file.substr(kTagLineLength, 3) == "QV:") {
        header.quantityDecimals = file[kTagLineLength + 3];
        header.priceDecimals = file[kTagLineLength + 4];
        header.firstLine = kTagLineLength + kDecimalsLineLength;
    }
    return header;
}

bool AtEndMark(std::string_view file, std::size_t pos) {
    // A pos equal to the size gives an empty rest, which is not an end mark; a pos past the size
    // returns false before substr could throw.
    return pos <= file.size() && file.substr(pos).starts_with(kEndMark);
}

Bytes DecodeFrameLine(std::string_view file, std::size_t& pos) {
    // A line ends at its CR; a last line without one runs to the end of the file.
    std::size_t end = file.find('\r', pos);
    if (end == std::string_view::npos) {
        end = file.size();
    }
    const std::string_view line = file.substr(pos, end - pos);
    Bytes frame;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '[') {
            frame.push_back(static_cast<std::uint8_t>(line[i++]));
            continue;
        }
        const std::string_view rest = line.substr(i);
        const auto named = std::ranges::find_if(
            kEscapes, [&](const Escape& escape) { return rest.starts_with(escape.text); });
        if (named != kEscapes.end()) {
            frame.push_back(named->byte);
            i += named->text.size();
            continue;
        }
        // A byte code "[ddd]" up to 255; anything else (digits above 255, a cut-off or
        // garbled code) is a plain "[" of the recorded text.
        if (rest.size() >= 5 && isDigit(rest[1]) && isDigit(rest[2]) && isDigit(rest[3]) &&
            rest[4] == ']' && rest.substr(1, 3) <= "255") {
            frame.push_back(
                static_cast<std::uint8_t>(std::atoi(std::string(rest.substr(1, 3)).c_str())));
            i += 5;
            continue;
        }
        frame.push_back('[');
        ++i;
    }
    // pos skips a CR and then an LF, each only if present, so a line ending in a lone CR is also
    // passed.
    pos = end;
    if (pos < file.size() && file[pos] == '\r') {
        ++pos;
    }
    if (pos < file.size() && file[pos] == '\n') {
        ++pos;
    }
    // Only FS frames get the checksum back; ESC frames and other frames are returned as decoded.
    if (!frame.empty() && frame[0] == kFs) {
        frame.push_back(FrameChecksum(frame.data(), frame.size()));
    }
    return frame;
}

// A field "00012345" of width 8 recorded with 3 decimals becomes "00001234" with 2 and "00123450"
// with 4. A difference as large as the width turns the whole field to zeros.
void ShiftDecimals(std::uint8_t* field, std::size_t width, int recorded, int current) {
    const auto places = static_cast<std::size_t>(std::abs(recorded - current));
    if (places == 0 || width == 0) {
        return;
    }
    const std::size_t shift = std::min(places, width);
    if (current < recorded) {
        std::memmove(field + shift, field, width - shift);
        std::memset(field, '0', shift);
    } else {
        std::memmove(field, field + shift, width - shift);
        std::memset(field + width - shift, '0', shift);
    }
}

}  // namespace toolkr::MacroFile
