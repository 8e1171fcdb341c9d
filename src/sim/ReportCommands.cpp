// FS 'F' report commands. For now the X reading, FS 'F' 235 '0'.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kXReading = 235;

// Accepted at once; the status then shows printing in progress for the print's duration.
Bytes printXReading(SimState& state, const Request& request) {
    if (request.paramText() != "0") {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.startPrinting();
    return fsAnswer(request.code);
}

}  // namespace

void installReportCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'F', kXReading, printXReading);
}

}  // namespace toolkr::sim
