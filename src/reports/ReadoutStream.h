#pragma once

// The answer stream of a memory readout, taken piece by piece as the link delivers it: the
// header to check or skip, the bytes that belong in the raw file, and the end marker. Knows
// nothing of the link or of files, so that every split of the stream can be tried alone.

#include <cstdint>
#include <span>
#include <vector>

namespace toolkr {

// How a readout's answer starts and ends.
enum class ReadoutMethod {
    DetailTapeByCoo,     // "022": header ending 0xFE; each COO ends with a piece opening 0xFF CR
    DetailTapeRange,     // "023": header ending 0xFF; ends at the first 0xFF followed by CR
    DetailTapeFiltered,  // "024": header ending 0xF8; ends as "023"
    FiscalMemory,        // FS 'F' 233: 22 bytes skipped; ends with 0xFF CR closing a piece
};

// The ten bytes a detail-tape readout's answer starts with; empty for the fiscal memory.
std::span<const std::uint8_t> readoutHeader(ReadoutMethod method);

class ReadoutStream {
  public:
    enum class State {
        Header,     // the header has not arrived whole yet
        Body,       // reading documents
        Complete,   // the end marker came
        BadHeader,  // the answer is not the expected header: a refusal or another answer
    };

    explicit ReadoutStream(ReadoutMethod method);

    // Takes one delivery and appends to `keep` the bytes that belong in the raw file. Once
    // Complete or BadHeader nothing more is taken until restart().
    State feed(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& keep);
    // Ready for the next COO of a per-COO readout: its header comes again.
    void restart();

    State state() const { return state_; }
    ReadoutMethod method() const { return method_; }

  private:
    void takeHeader(std::span<const std::uint8_t>& piece);
    void takeDetailTapeBody(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& keep);
    void takeFiscalMemory(std::span<const std::uint8_t> piece, std::vector<std::uint8_t>& keep);

    ReadoutMethod method_;
    State state_ = State::Header;
    std::size_t headerSeen_ = 0;
    // A piece ended on a 0xFF that may be the first half of a marker split between deliveries.
    bool markerStarted_ = false;
};

}  // namespace toolkr
