#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace toolkr::sim {

// One frame as the printer received it, split into its parts (protocol/FrameCodec.h). For FS
// frames `params` are the bytes between the code byte and the checksum; for ESC and GS frames
// everything after the command byte, and `code` is then the first of them (0 when there is
// none), so that handlers can be keyed by it.
struct Request {
    std::span<const std::uint8_t> frame;
    std::uint8_t introducer = 0;
    std::uint8_t letter = 0;
    std::uint8_t code = 0;
    std::span<const std::uint8_t> params;
    bool intact = true;  // FS: the checksum matched

    bool isFs() const;
    // The byte an error answer echoes as the command number.
    std::uint8_t commandNumber() const;
    std::string_view paramText() const {
        return {reinterpret_cast<const char*>(params.data()), params.size()};
    }
};

}  // namespace toolkr::sim
