// The printer's options and texts: FS 'C' 200, 201, 206..209, 211, 212 "27", 214,
// FS 'M' 202 (the header) and ESC 190 (emulation and code page); the decimals, currency symbol
// and calculation mode are in RecordingOptionCommands.cpp. Each stores what it accepts in the
// register the printer answers it from.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/PrinterModels.h"
#include "sim/SimState.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace toolkr::sim {

namespace {

constexpr char kTextEnd = '\xFF';
constexpr std::size_t kHeaderLimit = 256;
constexpr std::size_t kCurrencyNameWidth = 25;

constexpr std::string_view kKr070 = "    KR-070";
constexpr std::string_view kKr03 = "     KR-03";

bool oneOf(char c, std::string_view allowed) {
    return allowed.find(c) != std::string_view::npos;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

// A command that takes one on/off byte into `reg`.
Handler flagCommand(int reg, bool mitOnly) {
    return [reg, mitOnly](SimState& state, const Request& request) {
        if (mitOnly && !state.statusBit(kStatusMit)) {
            return fsAnswer(request.code, kErrorMitOnly);
        }
        const std::string_view params = request.paramText();
        if (params.size() != 1 || !oneOf(params[0], "01")) {
            return fsAnswer(request.code, kErrorParameter);
        }
        state.setRegister(reg, std::string(params));
        return fsAnswer(request.code);
    };
}

// A command that stores its `width` bytes of text into `reg`.
Handler textCommand(int reg, std::size_t width, bool mitOnly) {
    return [reg, width, mitOnly](SimState& state, const Request& request) {
        if (mitOnly && !state.statusBit(kStatusMit)) {
            return fsAnswer(request.code, kErrorMitOnly);
        }
        const std::string_view params = request.paramText();
        if (params.size() != width || params.find(kTextEnd) != std::string_view::npos) {
            return fsAnswer(request.code, kErrorParameter);
        }
        state.setRegister(reg, std::string(params));
        return fsAnswer(request.code);
    };
}

Bytes zeroPrinting(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const std::string_view params = request.paramText();
    if (params.size() != 2 || !oneOf(params[0], "01") || !oneOf(params[1], "01")) {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.setRegister(111, std::string(1, params[0]));
    state.setRegister(112, std::string(1, params[1]));
    return fsAnswer(request.code);
}

Bytes currencyNames(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    if (params.size() != 4 * kCurrencyNameWidth) {
        return fsAnswer(request.code, kErrorParameter);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (blank(params.substr(i * kCurrencyNameWidth, kCurrencyNameWidth))) {
            return fsAnswer(request.code, kErrorCurrencyName);
        }
    }
    state.setRegister(101, std::string(params));
    return fsAnswer(request.code);
}

// "27", separation, guillotine lines, guillotine ('0'..'2'), '0' header in advance or '1'.
Bytes documentSettings(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    if (params.size() != 8 || params.substr(0, 2) != "27" || !allDigits(params.substr(2, 4)) ||
        !oneOf(params[6], "012") || !oneOf(params[7], "01")) {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.setRegister(122, std::string(params.substr(2, 2)));
    state.setRegister(123, std::string(params.substr(4, 2)));
    state.setRegister(113, std::string(1, params[6]));
    state.setRegister(119, std::string(1, params[7]));
    return fsAnswer(request.code);
}

// Three texts, each ended by 0xFF, 256 bytes at most; kept as received.
Bytes header(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    if (params.size() > kHeaderLimit || std::count(params.begin(), params.end(), kTextEnd) != 3 ||
        params.back() != kTextEnd) {
        return fsAnswer(request.code, kErrorHeader);
    }
    state.setRegister(132, std::string(params));
    return fsAnswer(request.code);
}

// ESC 190: accepted answers "00" in bytes 2..3; refused ":E" and two digits. The emulation
// shows in register 138 unless the printer works in its own FS command mode (138 names no
// emulation), which an emulation choice does not leave.
Bytes emulation(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    int refusal = state.emulationRefusal();
    if (refusal == 0 &&
        (params.size() != 2 || !oneOf(params[0], "23") || !oneOf(params[1], "0123"))) {
        refusal = 88;
    }
    if (refusal != 0) {
        const std::string code = std::to_string(100 + refusal % 100).substr(1);
        return Bytes{':', 'E', std::uint8_t(code[0]), std::uint8_t(code[1])};
    }
    const std::string& working = state.storedRegister(138);
    if (working == kKr070 || working == kKr03) {
        state.setRegister(138, std::string(params[0] == '2' ? kKr070 : kKr03));
    }
    state.setRegister(141, std::string(1, params[1]));
    return Bytes{kAnswerLead, '0', '0', '0'};
}

}  // namespace

void installOptionCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'C', 200, flagCommand(108, false));
    commands.registerHandler(kFs, 'C', 201, flagCommand(109, true));
    commands.registerHandler(kFs, 'C', 206, flagCommand(110, true));
    commands.registerHandler(kFs, 'C', 207, zeroPrinting);
    commands.registerHandler(kFs, 'C', 208, textCommand(129, 4, false));
    commands.registerHandler(kFs, 'C', 209, textCommand(130, 20, false));
    commands.registerHandler(kFs, 'C', 211, currencyNames);
    commands.registerHandler(kFs, 'C', 212, documentSettings);
    commands.registerHandler(kFs, 'C', 214, textCommand(131, 84, true));
    commands.registerHandler(kFs, 'M', 202, header);
    commands.registerHandler(kEsc, static_cast<char>(190), CommandKey::kAnyCode, emulation);
}

}  // namespace toolkr::sim
