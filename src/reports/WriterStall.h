#pragma once

// A seam for soak runs: with TOOLKR_WRITE_STALL=BYTES:MS in the environment the readout's file
// writer stops for MS after every BYTES bytes written, as a busy disk does, so a run can show
// that the line's reader keeps taking the printer's bytes meanwhile. Unset, nothing changes.

#include "platform/Clock.h"
#include "reports/ReadoutLoop.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace toolkr {

struct WriterStall {
    std::uint64_t everyBytes = 0;
    std::int64_t ms = 0;
};

// "BYTES:MS" with BYTES > 0; nothing for any other text.
std::optional<WriterStall> parseWriterStall(const QString& text);
std::optional<WriterStall> writerStallFromEnvironment();

// Passes every write on to `inner`, waiting `stall.ms` on `clock` each time another
// `stall.everyBytes` bytes have gone through.
class StallingSink final : public ReadoutSink {
  public:
    StallingSink(ReadoutSink& inner, WriterStall stall, Clock& clock)
        : inner_(inner), stall_(stall), clock_(clock) {}
    bool write(std::span<const std::uint8_t> bytes) override;

  private:
    ReadoutSink& inner_;
    WriterStall stall_;
    Clock& clock_;
    std::uint64_t sinceStall_ = 0;
};

}  // namespace toolkr
