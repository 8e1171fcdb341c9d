#include "reports/ManagementReportCommands.h"

#include "link/CmdKR11.h"
#include "link/Frame.h"

#include <cstring>

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr std::size_t kCooOffset = 9;
constexpr std::size_t kCooLength = 6;

// The first piece of `text` that fits one frame: all of it when it fits, otherwise up to
// the last line feed within the limit, or exactly the limit when a line is longer.
std::string_view nextPiece(std::string_view text) {
    if (text.size() <= kManagementTextLimit) {
        return text;
    }
    const std::size_t lineEnd = text.substr(0, kManagementTextLimit).rfind('\n');
    return text.substr(0, lineEnd == std::string_view::npos ? kManagementTextLimit : lineEnd + 1);
}

bool printPiece(Link& link, std::string_view piece, char bitmap) {
    Frame frame = Frame::fs('F', 231);
    if (bitmap == '0') {
        frame.byte(0).byte(0).byte(0);
    } else {
        frame.byte(kEsc).byte('B').byte(static_cast<std::uint8_t>(bitmap));
    }
    frame.endedText(piece);
    return ExchangeChecked(link, frame);
}

}  // namespace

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
    text = text.substr(0, text.find('\0'));
    do {
        const std::string_view piece = nextPiece(text);
        if (!printPiece(link, piece, bitmap)) {
            return false;
        }
        text.remove_prefix(piece.size());
        bitmap = '0';
    } while (!text.empty());
    return true;
}

bool CloseManagementReport(Link& link) {
    return ExchangeChecked(link, Frame::fs('F', 232));
}

}  // namespace CmdKR11
