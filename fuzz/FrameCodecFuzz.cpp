// A received frame taken apart, as the simulated printer does with every burst: the
// parameters lie inside the frame and an FS frame is intact exactly when its last byte
// checks the others.

#include "FuzzSupport.h"
#include "protocol/FrameCodec.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const std::span<const std::uint8_t> frame(data, size);
    const auto parts = splitFrame(frame);
    if (!parts) {
        return 0;
    }
    fuzz::require(size > 0 && parts->introducer == data[0], "the introducer is the first byte");
    if (!parts->params.empty()) {
        fuzz::require(parts->params.data() >= data &&
                          parts->params.data() + parts->params.size() <= data + size,
                      "the parameters lie inside the frame");
    }
    if (parts->introducer == kFs && size >= 4) {
        fuzz::require(parts->intact == (FrameChecksum(data, size - 1) == data[size - 1]),
                      "an FS frame is intact when its checksum holds");
    }
    return 0;
}
