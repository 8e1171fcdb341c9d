/*
 * Sends the drawer command and one paced status poll over the link. OpenDrawer writes raw bytes
 * into the link's request buffer and sends them. ReadSensors gives up at either pause when it is
 * told to stop.
 */
#include "fiscal/SensorCommands.h"

#include "link/CmdKR11.h"
#include "link/Link.h"
#include "protocol/FrameCodec.h"

#include <array>

namespace CmdKR11 {

using namespace toolkr;

namespace {
constexpr int kBeforePollMs = 250;
constexpr int kBeforeReadMs = 500;
}  // namespace

int OpenDrawer(Link& link) {
    static constexpr std::array<std::uint8_t, 5> kDrawer = {kEsc, 'p', '1', '0', '0'};
    // The command is written over the start of the request buffer; only kDrawer.size() bytes go
    // out.
    std::copy(kDrawer.begin(), kDrawer.end(), link.request().begin());
    link.SendFrame(link.request().data(), kDrawer.size());
    return link.ReadResponse(WaitDefault);
}

bool ReadSensors(Link& link, StatusNibbles& out, const std::function<bool(int ms)>& pause) {
    if (!pause(kBeforePollMs)) {
        return false;
    }
    SendStatusPoll(link);
    if (!pause(kBeforeReadMs)) {
        return false;
    }
    // The byte count of the short read goes to StatusFromAnswer, which fills out when a status
    // came.
    return StatusFromAnswer(link, link.ReadResponse(WaitShort), out);
}

}  // namespace CmdKR11
