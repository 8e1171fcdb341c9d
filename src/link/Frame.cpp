/*
 * Builds command frames field by field in body_ and stops at the first error. Once fail records a
 * message, room reports false and every later append is skipped, so the caller checks ok() only at
 * the end. FS frames reserve one byte for the checksum. bytes() copies body_ and appends the
 * checksum on each call, and the next call overwrites the vector the returned reference points to.
 */
#include "link/Frame.h"

#include "link/Link.h"

#include <algorithm>

namespace toolkr {

Frame Frame::fs(char letter, std::uint8_t code) {
    Frame frame(true);
    frame.body_ = {kFs, static_cast<std::uint8_t>(letter), code};
    return frame;
}

Frame Frame::esc(std::uint8_t command) {
    Frame frame(false);
    frame.body_ = {kEsc, command};
    return frame;
}

Frame Frame::gs(std::uint8_t command) {
    Frame frame(false);
    frame.body_ = {kGs, command};
    return frame;
}

void Frame::fail(std::string message) {
    if (error_.empty()) {
        // Only the first failure is kept; later ones do not overwrite it.
        error_ = std::move(message);
    }
}

bool Frame::endFree(std::string_view bytes) {
    if (bytes.find(static_cast<char>(kTextEnd)) != std::string_view::npos) {
        fail("Texto com o byte 255, que encerra os campos do comando.");
        return false;
    }
    return true;
}

bool Frame::room(std::size_t count) {
    // An FS frame's checksum byte counts against the request size. For example, a 1020-byte FS
    // body can take 3 more bytes, not 4 (1020 + 4 + 1 = 1025 > 1024).
    const std::size_t checksum = checksummed_ ? 1 : 0;
    if (body_.size() + count + checksum > kRequestSize) {
        fail("Dados longos demais para o comando: o quadro excederia " +
             std::to_string(kRequestSize) + " bytes.");
        return false;
    }
    // Returns ok(), so a frame that failed earlier takes nothing more.
    return ok();
}

Frame& Frame::byte(std::uint8_t value) {
    if (room(1)) {
        body_.push_back(value);
    }
    return *this;
}

Frame& Frame::raw(std::string_view bytes) {
    if (room(bytes.size())) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
    }
    return *this;
}

Frame& Frame::number(std::uint64_t value, int width) {
    return digits(std::to_string(value), width);
}

Frame& Frame::digits(std::string_view text, int width) {
    const auto size = static_cast<std::size_t>(width);
    if (text.size() > size ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        fail("Valor \"" + std::string(text) + "\" inválido para um campo de " +
             std::to_string(width) + " dígitos.");
        return *this;
    }
    if (room(size)) {
        body_.insert(body_.end(), size - text.size(), '0');
        body_.insert(body_.end(), text.begin(), text.end());
    }
    return *this;
}

Frame& Frame::text(std::string_view bytes, int width) {
    const auto size = static_cast<std::size_t>(width);
    if (bytes.size() > size) {
        fail("Texto com " + std::to_string(bytes.size()) + " caracteres excede o campo de " +
             std::to_string(width) + " caracteres.");
        return *this;
    }
    // Text wider than its field fails instead of being cut. Shorter text is padded, e.g. "AB" in
    // width 4 gives "AB  ".
    if (endFree(bytes) && room(size)) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        body_.insert(body_.end(), size - bytes.size(), ' ');
    }
    return *this;
}

Frame& Frame::endedText(std::string_view bytes) {
    // The room counted includes the end byte.
    if (endFree(bytes) && room(bytes.size() + 1)) {
        body_.insert(body_.end(), bytes.begin(), bytes.end());
        body_.push_back(kTextEnd);
    }
    return *this;
}

const std::vector<std::uint8_t>& Frame::bytes() const {
    // The vector is rebuilt on each call, so size() repeats the work and a reference kept from an
    // earlier call sees the newest copy.
    finished_ = body_;
    appendFrameChecksum(finished_);
    return finished_;
}

}  // namespace toolkr
