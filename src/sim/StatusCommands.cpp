// GS 06: the fourteen status digits.

#include "protocol/FrameCodec.h"
#include "sim/ChequeState.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

namespace toolkr::sim {

namespace {
constexpr std::uint8_t kStatus = 6;
}  // namespace

void installStatusCommands(CommandRegistry& commands) {
    commands.registerHandler(kGs, kStatus, CommandKey::kAnyCode,
                             [](SimState& state, const Request&) {
                                 // Runs before the status is composed, so anything it changes in
                                 // the cheque state shows in this same answer.
                                 chequeStatusSeen(state);
                                 // Answers with status(), the composed view, so timed conditions
                                 // appear alongside stored bits.
                                 return statusAnswer(state.status());
                             });
}

}  // namespace toolkr::sim
