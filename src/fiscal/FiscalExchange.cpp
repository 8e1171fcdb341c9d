/*
 * Sends one frame and turns the answer into a byte count or into digit strings read from it.
 */
#include "fiscal/FiscalExchange.h"

#include "link/CheckResponse.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "platform/Messages.h"

#include <algorithm>

namespace toolkr {

int sendAccepted(Link& link, const Frame& frame) {
    // When the frame cannot be loaded, nothing is sent.
    if (!link.loadRequest(frame)) {
        return 0;
    }
    link.SendFrame(link.request().data(), frame.size());
    const int count = link.ReadResponse(WaitDefault);
    return CheckAnswerTo(link.messages(), link.request().data(), count, link.response().data())
               ? count
               : 0;
}

std::string answerDigits(Link& link, int count, std::size_t offset, std::size_t size) {
    // The slice must lie within both the bytes read and the buffer. For example, count 10, offset
    // 8 and size 4 give "".
    if (count <= 0 || offset + size > static_cast<std::size_t>(count) ||
        offset + size > link.response().size()) {
        return {};
    }
    const auto* begin = link.response().data() + offset;
    if (!std::all_of(begin, begin + size, [](std::uint8_t c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    return std::string(begin, begin + size);
}

}  // namespace toolkr
