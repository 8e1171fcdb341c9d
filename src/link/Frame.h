#pragma once

#include "protocol/FrameCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkr {

// A command frame as it goes on the line. Fields are appended at their fixed widths; a field
// that does not fit its width, a text holding the end byte 255, or a frame that would outgrow the
// request buffer, marks the frame as failed with a message for the user instead of being cut or
// overrunning.
class Frame {
  public:
    static Frame fs(char letter, std::uint8_t code);
    static Frame esc(std::uint8_t command);
    static Frame gs(std::uint8_t command);

    Frame& byte(std::uint8_t value);
    Frame& raw(std::string_view bytes);
    // A number as `width` ASCII digits, zero-padded on the left.
    Frame& number(std::uint64_t value, int width);
    // Digits given as text, zero-padded on the left to `width`; anything else is refused.
    Frame& digits(std::string_view text, int width);
    // Windows-1252 text padded with spaces on the right to `width`.
    Frame& text(std::string_view bytes, int width);
    // Variable-length text followed by the end byte 255.
    Frame& endedText(std::string_view bytes);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The frame's bytes, FS checksum included.
    const std::vector<std::uint8_t>& bytes() const;
    std::size_t size() const { return bytes().size(); }

  private:
    explicit Frame(bool checksummed) : checksummed_(checksummed) {}
    void fail(std::string message);
    bool room(std::size_t count);
    // A text holding the end byte would end its field early and shift every field after it.
    bool endFree(std::string_view bytes);

    std::vector<std::uint8_t> body_;
    bool checksummed_;
    mutable std::vector<std::uint8_t> finished_;
    std::string error_;
};

}  // namespace toolkr
