// FS 'M' 204 decimals, FS 'C' 223 calculation mode and FS 'M' 205 currency symbol: the
// options a taxpayer recording sets after it cleared the configuration, and "Editar Dados"
// sends. Decimals and symbol only in technical intervention; the calculation mode only on the
// KR-11 USB and the KR-35 L.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

#include <string>

namespace toolkr::sim {

namespace {

constexpr int kDecimalsRegister = 139;  // quantity digit, value digit
constexpr int kCurrencyRegister = 95;
constexpr int kCalculationRegister = 165;  // '1' truncation, '0' rounding

Bytes programDecimals(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const std::string_view digits = request.paramText();
    if (digits.size() != 2) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (digits[0] < '2' || digits[0] > '4') {
        return fsAnswer(request.code, kErrorQuantityDecimals);
    }
    if (digits[1] != '2' && digits[1] != '3') {
        return fsAnswer(request.code, kErrorValueDecimals);
    }
    state.setRegister(kDecimalsRegister, std::string(digits));
    return fsAnswer(request.code);
}

Bytes setCalculationMode(SimState& state, const Request& request) {
    if (state.model() != 3 && state.model() != 4) {
        return fsAnswer(request.code, kErrorUnsupported);
    }
    const std::string_view mode = request.paramText();
    if (mode != "0" && mode != "1") {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.setRegister(kCalculationRegister, std::string(mode));
    return fsAnswer(request.code);
}

Bytes programCurrencySymbol(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const std::string_view symbol = request.paramText();
    if (symbol.size() != 2) {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.setRegister(kCurrencyRegister, std::string(symbol));
    return fsAnswer(request.code);
}

}  // namespace

void installRecordingOptionCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'M', 204, programDecimals);
    commands.registerHandler(kFs, 'C', 223, setCalculationMode);
    commands.registerHandler(kFs, 'M', 205, programCurrencySymbol);
}

}  // namespace toolkr::sim
