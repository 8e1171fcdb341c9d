#pragma once

#include "sim/Answer.h"

#include <cstdint>
#include <optional>
#include <span>

namespace toolkr::sim {

// Logo and promotional bitmap uploads (FS 'M' 209, FS 'C' 216) and the bank table (ESC 'B'
// 'T', BankTable.h) arrive in pieces of at most 500 bytes. The printer gathers them up to the
// length the upload's size field announces and only then takes the whole as one frame; an upload
// that stops short is dropped after two seconds of silence, unanswered.
class UploadAssembler {
  public:
    static constexpr std::int64_t kSilenceMs = 2000;

    // The frame to take now: the burst itself, a finished upload, or nothing while an upload
    // is still arriving. `nowMs` is the printer's clock.
    std::optional<Bytes> take(std::span<const std::uint8_t> burst, std::int64_t nowMs);

    bool gathering() const { return !pending_.empty(); }

  private:
    Bytes pending_;
    std::int64_t lastMs_ = 0;
};

// The whole length of the upload `bytes` starts, when they start one and hold its size field.
std::optional<std::size_t> uploadLength(const Bytes& bytes);

}  // namespace toolkr::sim
