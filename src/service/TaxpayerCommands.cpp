/*
 * Builds and exchanges the taxpayer-recording commands. The user-recording frame takes fixed
 * slices out of the recording data. The MFD-serial reading pauses before a short wait and leaves
 * the parsing to a function that takes bare bytes and a count.
 */
#include "service/TaxpayerCommands.h"

#include "link/CheckResponse.h"
#include "link/Frame.h"
#include "platform/Clock.h"

#include <cstring>

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr int kSecondReadPauseMs = 1000;
constexpr int kMfdSerialPauseMs = 1500;
constexpr int kMfdSerialOffset = 12;
constexpr int kMfdSerialLength = 20;
// 32 bytes: the serial occupies bytes 12 to 31.
constexpr int kMfdAnswerMinimum = kMfdSerialOffset + kMfdSerialLength;

std::string_view part(const std::string& data, std::size_t offset, std::size_t width) {
    // substr cuts the width at the end of `data`, but an offset past the end throws
    // std::out_of_range.
    return std::string_view(data).substr(offset, width);
}

}  // namespace

Frame recordUserFrame(const std::string& data, bool withState) {
    Frame frame = Frame::fs('M', 208);
    frame.raw(part(data, 0, 20)).raw(part(data, 20, 20)).raw(part(data, 40, 20));
    // The GT code (offset 80, 10 bytes) is sent before the password (offset 60, 8 bytes), not in
    // data order.
    frame.raw(part(data, 80, 10)).raw(part(data, 60, 8));
    if (withState) {
        frame.raw(part(data, 90, 2));
    }
    return frame;
}

bool RecordUser(Link& link, const std::string& data, bool withState) {
    const Frame frame = recordUserFrame(data, withState);
    if (!link.loadRequest(frame)) {
        return false;
    }
    link.SendFrame(link.request().data(), frame.size());
    int count = link.ReadResponse(WaitDefault);
    // Only an empty read gets the second try; a partial answer goes straight to the check.
    if (count == 0) {
        // Recording the user takes the printer a while: its answer may come late.
        link.clock().sleepMs(kSecondReadPauseMs);
        count = link.ReadResponse(WaitDefault);
    }
    return CheckAnswerTo(link.messages(), link.request().data(), count, link.response().data());
}

std::optional<std::string> mfdSerialFromAnswer(const std::uint8_t* answer, int count) {
    // The length is tested first, so the comparison of bytes 3 to 5 with "000" stays inside the
    // count.
    if (count < kMfdAnswerMinimum || std::memcmp(answer + 3, "000", 3) != 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(answer) + kMfdSerialOffset, kMfdSerialLength);
}

std::optional<std::string> ReadMfdSerial(Link& link) {
    const Frame frame = Frame::fs('R', 201).raw("0020000000");
    if (!link.loadRequest(frame)) {
        return std::nullopt;
    }
    link.SendFrame(link.request().data(), frame.size());
    link.clock().sleepMs(kMfdSerialPauseMs);
    const int count = link.ReadResponse(WaitShort);
    return mfdSerialFromAnswer(link.response().data(), count);
}

}  // namespace CmdKR11
