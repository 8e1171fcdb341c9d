// ESC "p100": opens the cash drawer. Its sensor (status nibble 5, bit 8) stays set for the
// drawer time of the printer's clock.

#include "protocol/FrameCodec.h"
#include "sim/Answer.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

namespace toolkr::sim {

void installDrawerCommands(CommandRegistry& commands) {
    commands.registerHandler(kEsc, 'p', CommandKey::kAnyCode,
                             [](SimState& state, const Request& request) {
                                 state.openDrawer();
                                 return fsAnswer(request.letter);
                             });
}

}  // namespace toolkr::sim
