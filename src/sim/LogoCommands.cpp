// FS 'M' 209 (the header logo) and FS 'C' 216 (promotional bitmaps 1..5): uploads of a
// black-and-white picture as decimal digits, three a byte. The logo is answered back by
// register 135 (146 says whether there is one).

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toolkr::sim {

namespace {

constexpr int kLogoRegister = 135;
constexpr int kHasLogoRegister = 146;

struct Upload {
    unsigned dots = 0;  // width: bytes per row × 8
    unsigned rows = 0;
    unsigned type = 0;
    std::vector<std::uint8_t> data;  // rows, top first
};

// The digits after the command (and bitmap number) as a picture, or nothing when they break
// the size field or the size rules.
std::optional<Upload> parseUpload(std::string_view digits, unsigned topRows) {
    if (digits.size() < 4 + 15 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const auto number = [&](std::size_t at, std::size_t width) {
        return static_cast<unsigned>(std::stoul(std::string(digits.substr(at, width))));
    };
    const unsigned count = number(0, 4);
    if (digits.size() != 4 + 3 * static_cast<std::size_t>(count)) {
        return std::nullopt;
    }
    std::vector<unsigned> values;
    for (std::size_t at = 4; at < digits.size(); at += 3) {
        values.push_back(number(at, 3));
        if (values.back() > 255) {
            return std::nullopt;
        }
    }
    Upload upload;
    upload.dots = values[0] * 256 + values[1];
    upload.rows = values[2] * 256 + values[3];
    upload.type = values[4];
    const bool top =
        upload.dots == 576 && upload.rows >= 1 && upload.rows <= topRows && upload.type == 0;
    const bool side = upload.dots >= 8 && upload.dots <= 200 && upload.dots % 8 == 0 &&
                      upload.rows >= 1 && upload.rows <= 168 && upload.type == 1;
    if ((!top && !side) || count != upload.rows * (upload.dots / 8) + 5) {
        return std::nullopt;
    }
    upload.data.assign(values.begin() + 5, values.end());
    return upload;
}

// Register 135: L (four digits), width and height high byte first, type, the rows, CR LF.
std::string storedLogo(const Upload& upload) {
    const unsigned length = 5 + static_cast<unsigned>(upload.data.size());
    std::string text = std::to_string(10000 + length).substr(1);
    text += static_cast<char>(upload.dots >> 8);
    text += static_cast<char>(upload.dots & 0xFF);
    text += static_cast<char>(upload.rows >> 8);
    text += static_cast<char>(upload.rows & 0xFF);
    text += static_cast<char>(upload.type);
    text.append(upload.data.begin(), upload.data.end());
    text += "\r\n";
    return text;
}

Bytes logo(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const std::optional<Upload> upload = parseUpload(request.paramText(), 100);
    if (!upload) {
        return fsAnswer(request.code, kBitmapSize);
    }
    state.setRegister(kLogoRegister, storedLogo(*upload));
    state.setRegister(kHasLogoRegister, "1");
    return fsAnswer(request.code);
}

// The KR-11 and KR-2400 take promotional bitmaps from firmware 01.04.00 on.
Bytes promotional(SimState& state, const Request& request) {
    if ((state.model() == 1 || state.model() == 2) && state.firmwareVersion() < 10400) {
        return fsAnswer(request.code, kErrorUnsupported);
    }
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const std::string_view params = request.paramText();
    const std::string_view number = params.substr(0, 2);
    if (number.size() != 2 || number < "01" || number > "05") {
        return fsAnswer(request.code, kBitmapIndex);
    }
    if (!parseUpload(params.substr(2), 58)) {
        return fsAnswer(request.code, kBitmapSize);
    }
    state.promotionalBitmaps()[number[1] - '0'] = std::string(params.substr(2));
    return fsAnswer(request.code);
}

}  // namespace

void installLogoCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'M', 209, logo);
    commands.registerHandler(kFs, 'C', 216, promotional);
}

// The logo a printer starts with, from an upload file; false when it is none.
bool loadLogoUpload(SimState& state, const Bytes& upload) {
    if (upload.size() < 4 || upload[0] != kFs || upload[1] != 'M' || upload[2] != 209) {
        return false;
    }
    const std::string_view digits(reinterpret_cast<const char*>(upload.data()) + 3,
                                  upload.size() - 4);
    const std::optional<Upload> parsed = parseUpload(digits, 100);
    if (!parsed) {
        return false;
    }
    state.setRegister(kLogoRegister, storedLogo(*parsed));
    state.setRegister(kHasLogoRegister, "1");
    return true;
}

}  // namespace toolkr::sim
