/*
 * Splits printer frames by their first byte; only kFs frames carry a trailing checksum, the XOR of
 * every byte before it.
 */
#include "protocol/FrameCodec.h"

namespace toolkr {

namespace {
// Introducer, letter and code: the shortest FS frame has these and the checksum.
constexpr std::size_t kFsHeader = 3;
}  // namespace

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sum ^= bytes[i];
    }
    return sum;
}

void appendFrameChecksum(std::vector<std::uint8_t>& frame) {
    // Frames with other introducers get no checksum.
    if (!frame.empty() && frame.front() == kFs) {
        frame.push_back(FrameChecksum(frame.data(), frame.size()));
    }
}

std::optional<FrameParts> splitFrame(std::span<const std::uint8_t> frame) {
    if (frame.empty() || (frame[0] != kEsc && frame[0] != kFs && frame[0] != kGs)) {
        return std::nullopt;
    }
    FrameParts parts;
    parts.introducer = frame[0];
    // Missing bytes read as 0, so a one-byte frame gives command 0.
    parts.command = frame.size() > 1 ? frame[1] : 0;
    if (parts.introducer != kFs) {
        if (frame.size() > 2) {
            parts.params = frame.subspan(2);
        }
        return parts;
    }
    parts.code = frame.size() > 2 ? frame[2] : 0;
    // Needs a byte beyond the three header bytes: a 3-byte FS frame is never intact.
    parts.intact =
        frame.size() > kFsHeader && FrameChecksum(frame.data(), frame.size() - 1) == frame.back();
    if (frame.size() > kFsHeader + 1) {
        // The checksum is left out of the params, so a 4-byte FS frame has none.
        parts.params = frame.subspan(kFsHeader, frame.size() - kFsHeader - 1);
    }
    return parts;
}

}  // namespace toolkr
