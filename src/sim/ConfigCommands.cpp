// FS 'C': configuration commands. For now the speed change, FS 'C' 213.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/PrinterSpeeds.h"
#include "sim/SimState.h"

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kChangeSpeed = 213;

// The answer still goes out at the old speed; the printer listens at the new one from the
// next frame on, or only after a power cycle on the models that need one.
Bytes changeSpeed(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    const int speed =
        params.size() == 5 && params.substr(1) == "0000" ? speedForCode(params[0]) : 0;
    if (speed == 0) {
        return fsAnswer(request.code, kErrorBaudRate);
    }
    if (state.speedNeedsPowerCycle()) {
        state.setPendingSpeed(speed);
    } else {
        state.setSpeed(speed);
    }
    return fsAnswer(request.code);
}

}  // namespace

void installConfigCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'C', kChangeSpeed, changeSpeed);
}

}  // namespace toolkr::sim
