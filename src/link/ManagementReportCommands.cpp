/*
 * Builds and sends the FS 'F' 230, 231 and 232 frames of a management report over a link, each
 * through ExchangeChecked, so a refused frame ends the call with false. To print, nextPiece cuts
 * the text into frame-sized pieces and piece wraps each one with a three-byte prefix;
 * PrefixedTextFrames joins the two and gives the bitmap only to the first frame. Opening reads the
 * COO from the link's response buffer right after its own exchange, before any other exchange can
 * replace that answer.
 */
#include "link/ManagementReportCommands.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"

#include <cstring>

namespace CmdKR11 {

using namespace toolkr;

namespace {

// The COO is answer bytes 9 to 14; strnlen stops earlier at a zero byte inside those six.
constexpr std::size_t kCooOffset = 9;
constexpr std::size_t kCooLength = 6;

// The first piece of `text` that fits one frame: all of it when it fits, otherwise up to
// the last line feed within the limit, or exactly the limit when a line is longer.
std::string_view nextPiece(std::string_view text) {
    if (text.size() <= kManagementTextLimit) {
        return text;
    }
    // Example: with a line feed at index 10 inside the first kManagementTextLimit bytes, the piece
    // is 11 bytes and keeps that line feed; with no line feed it is cut at exactly the limit.
    const std::size_t lineEnd = text.substr(0, kManagementTextLimit).rfind('\n');
    return text.substr(0, lineEnd == std::string_view::npos ? kManagementTextLimit : lineEnd + 1);
}

Frame piece(std::uint8_t code, std::string_view text, char bitmap) {
    Frame frame = Frame::fs('F', code);
    if (bitmap == '0') {
        // Three zero bytes keep the prefix as long as ESC 'B' plus a bitmap digit.
        frame.byte(0).byte(0).byte(0);
    } else {
        frame.byte(kEsc).byte('B').byte(static_cast<std::uint8_t>(bitmap));
    }
    frame.endedText(text);
    return frame;
}

}  // namespace

std::vector<Frame> PrefixedTextFrames(std::uint8_t code, std::string_view text, char bitmap) {
    std::vector<Frame> frames;
    // A do-while, so an empty text still gives one frame; after the first piece, bitmap becomes
    // '0' and later frames carry the zero prefix.
    do {
        const std::string_view next = nextPiece(text);
        frames.push_back(piece(code, next, bitmap));
        text.remove_prefix(next.size());
        bitmap = '0';
    } while (!text.empty());
    return frames;
}

bool OpenManagementReport(Link& link, std::string_view index, std::string* coo) {
    if (!ExchangeChecked(link, Frame::fs('F', 230).digits(index, 2))) {
        return false;
    }
    if (coo != nullptr) {
        const auto* value = reinterpret_cast<const char*>(link.response().data() + kCooOffset);
        *coo = std::string(value, strnlen(value, kCooLength));
    }
    return true;
}

bool PrintManagementText(Link& link, std::string_view text, char bitmap) {
    // With no zero byte, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    for (const Frame& frame : PrefixedTextFrames(231, text, bitmap)) {
        if (!ExchangeChecked(link, frame)) {
            return false;
        }
    }
    return true;
}

bool CloseManagementReport(Link& link) {
    return ExchangeChecked(link, Frame::fs('F', 232));
}

}  // namespace CmdKR11
