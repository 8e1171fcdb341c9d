#pragma once

// The byte codec of the printer's command frames, the one thing the tool and the simulated
// printer share. Three families: ESC (27) and GS (29) frames are the introducer, a command
// byte and its parameters; an FS (28) frame is the introducer, a command letter, a code byte,
// the parameters and a last byte that checks all the bytes before it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace toolkr {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kFs = 28;
constexpr std::uint8_t kGs = 29;
constexpr std::uint8_t kTextEnd = 255;  // ends a variable-length text in FS frames

// XOR of `count` bytes: the last byte of every FS frame, over all the bytes before it.
std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count);

// Closes an FS frame's bytes with their checksum; other families carry none.
void appendFrameChecksum(std::vector<std::uint8_t>& frame);

// A received frame taken apart. `params` point into the frame.
struct FrameParts {
    std::uint8_t introducer = 0;
    std::uint8_t command = 0;  // FS: the letter; ESC, GS: the command byte (0 when missing)
    std::uint8_t code = 0;     // FS: the code byte (0 when missing); ESC, GS: always 0
    // FS: the bytes between the code byte and the checksum; ESC, GS: all after the command.
    std::span<const std::uint8_t> params;
    // FS: false when the last byte is not the checksum of the others, or when the frame is
    // too short to hold one after its code byte. ESC and GS frames are always intact.
    bool intact = true;
};

// Nothing for bytes that do not start with an introducer of the three families.
std::optional<FrameParts> splitFrame(std::span<const std::uint8_t> frame);

}  // namespace toolkr
