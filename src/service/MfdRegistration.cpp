/*
 * Sends the MFD registration command and tells the user on success. The frame is built apart from
 * the exchange. The exchange loads the frame as the link's request, sends it and pauses before the
 * read. CheckAnswerTo then judges the answer against that same request and shows any refusal.
 */
#include "service/MfdRegistration.h"

#include "link/CheckResponse.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {
constexpr int kRegistrationPauseMs = 1000;
constexpr int kPasswordLength = 8;
}  // namespace

Frame registerMfdFrame(const std::string& password) {
    return Frame::fs('M', 207).text(password, kPasswordLength);
}

bool RegisterMfd(Link& link, const std::string& password) {
    const Frame frame = registerMfdFrame(password);
    if (!link.loadRequest(frame)) {
        return false;
    }
    link.SendFrame(link.request().data(), frame.size());
    // The pause comes before the read rather than as a longer wait mode, and the read then uses
    // the default wait.
    link.clock().sleepMs(kRegistrationPauseMs);
    const int count = link.ReadResponse(WaitDefault);
    if (!CheckAnswerTo(link.messages(), link.request().data(), count, link.response().data())) {
        return false;
    }
    link.messages().notice(QStringLiteral("MFD Cadastrada!\r\n"));
    return true;
}

}  // namespace CmdKR11
