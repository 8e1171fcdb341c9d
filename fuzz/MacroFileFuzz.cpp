// The macro file as the player reads it: any bytes give a header and frame lines without
// reading past the file, every line moves the reader on, and a frame written by the recorder
// reads back as it was sent.

#include "FuzzSupport.h"
#include "fiscal/MacroFile.h"
#include "protocol/FrameCodec.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const std::string file(reinterpret_cast<const char*>(data), size);

    const MacroFile::Header header = MacroFile::ReadHeader(file);
    std::size_t pos = header.firstLine;
    while (pos < file.size() && !MacroFile::AtEndMark(file, pos)) {
        const std::size_t before = pos;
        (void)MacroFile::DecodeFrameLine(file, pos);
        fuzz::require(pos > before, "every line moves the reader on");
    }

    // The same bytes as one recorded frame: an FS frame carries its checksum, which the
    // recorder leaves out and the player computes again.
    MacroFile::Bytes frame(data, data + size);
    if (frame.size() > 3 && frame[0] == kFs) {
        frame.back() = FrameChecksum(frame.data(), frame.size() - 1);
    }
    const std::string line = MacroFile::EncodeFrameLine(frame);
    std::size_t at = 0;
    const MacroFile::Bytes back = MacroFile::DecodeFrameLine(line, at);
    // A '[' of the frame's own text reads back as what follows it spells ("[FS]" is the byte
    // 28 again); the recorder's format cannot tell them apart, so such frames are left out.
    const bool plainText = std::find(frame.begin(), frame.end(), '[') == frame.end();
    const bool whole = frame.empty() || (frame[0] != kFs && frame[0] != kEsc) || frame.size() > 3;
    if (plainText && whole) {
        fuzz::require(back == frame, "a recorded frame plays back as it was sent");
    }
    fuzz::require(at == line.size(), "the line ends with its CR LF");

    std::uint8_t field[12];
    for (std::size_t i = 0; i < sizeof field; ++i) {
        field[i] = i < size ? data[i] : '0';
    }
    MacroFile::ShiftDecimals(field, sizeof field, header.quantityDecimals - '0',
                             header.priceDecimals - '0');
    return 0;
}
