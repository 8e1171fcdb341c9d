// FS 'C': configuration commands. For now the speed change, FS 'C' 213.

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kChangeSpeed = 213;

// The speed a speed-code character stands for, or 0.
int speedForCode(char code) {
    for (const int speed : {9600, 19200, 38400, 57600, 115200, 230400}) {
        if (CmdKR11::SpeedCode(speed) == code) {
            return speed;
        }
    }
    return 0;
}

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
