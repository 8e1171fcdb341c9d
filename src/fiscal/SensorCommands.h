#pragma once

#include "link/StatusBits.h"

#include <functional>

namespace toolkr {
class Link;
}

namespace CmdKR11 {

// ESC "p100": opens the cash drawer; one read in WaitDefault, the answer not judged. The
// number of bytes that came back (0 when the printer said nothing).
int OpenDrawer(toolkr::Link& link);

// One sensor reading as the sensors window paces it: 250 ms, GS 06, 500 ms, a read in
// WaitShort. `pause(ms)` waits and returns false when the caller was told to stop (nothing
// more is sent or read then). True with the nibbles when a status came.
bool ReadSensors(toolkr::Link& link, toolkr::StatusNibbles& out,
                 const std::function<bool(int ms)>& pause);

}  // namespace CmdKR11
