// FS 'R' 200: register reads.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kReadRegister = 200;

// Register 066: the printer's clock, ddMMyyyyhhmmss, or the text it was given instead.
std::string printerClock(const SimState& state) {
    // A clock text that was set replaces the running clock.
    if (!state.clockText().empty()) {
        return state.clockText();
    }
    // Day, month, four-digit year, then 24-hour hours, minutes and seconds, giving 14 digits in
    // all.
    return state.printerNow().toString(QStringLiteral("ddMMyyyyHHmmss")).toStdString();
}

Bytes readRegister(const CommandRegistry& commands, const SimState& state, const Request& request) {
    const std::string_view digits = request.paramText();
    // Anything other than exactly three digits, such as "66" or "6a6", is refused as a parameter
    // error.
    if (digits.size() != 3 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c); })) {
        return fsAnswer(request.code, kErrorParameter);
    }
    // For example, "066" gives 66.
    const int number = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    // A number with no registered register gives an index error rather than a parameter error.
    const auto text = commands.registerText(state, number);
    if (!text) {
        return fsAnswer(request.code, kErrorIndex);
    }
    return registerAnswer(*text);
}

}  // namespace

void installRegisterCommands(CommandRegistry& commands) {
    commands.registerRegister(66, printerClock);
    // The handler captures the registry by reference, so that it can look up registers installed
    // by any family.
    commands.registerHandler(kFs, 'R', kReadRegister,
                             [&commands](SimState& state, const Request& request) {
                                 return readRegister(commands, state, request);
                             });
}

}  // namespace toolkr::sim
