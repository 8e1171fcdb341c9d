#pragma once

// The read loop of a memory readout: takes the link's deliveries until the answer's end
// marker, writing what belongs in the raw file, and tells silence, a lost line, a stop and a
// runaway answer apart. Runs on the thread that holds the link's turn.

#include "reports/ReadoutStream.h"

#include <cstdint>
#include <functional>
#include <span>

namespace toolkr {

class Link;

// Where the raw bytes go. False when they could not be written.
class ReadoutSink {
  public:
    virtual ~ReadoutSink() = default;
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
};

// How a readout ended.
enum class ReadoutEnd {
    Complete,     // the end marker came
    Refused,      // a paper reading the printer refused (its message was shown)
    BadHeader,    // the answer did not open with the expected header
    Timeout,      // the printer fell silent
    LineLost,     // CTS went off or the line failed
    Stopped,      // "Interromper": the printer's remaining output was read and dropped
    WriteFailed,  // the raw file could not be written
    TooLong,      // the answer ran past the memory's capacity
};

// What the caller sees of a readout and how it asks it to stop. Called on the reading thread.
struct ReadoutControl {
    std::function<bool()> stopRequested;
    // Bytes received so far (header and markers included).
    std::function<void(std::uint64_t received)> progress;
    // A per-COO readout moves to COO `coo`, the `index`th (from 1) of `count`.
    std::function<void(long coo, long index, long count)> cooStarted;
    // After a stop or a write error: the tool now waits for the printer's remaining output.
    std::function<void()> draining;
    // Raw bytes beyond which the answer is taken for a runaway one (0: no limit).
    std::uint64_t byteLimit = 0;
};

// Empty reads a readout tolerates in a row, 50 ms apart: about an hour for the detail tape
// (it may search a large memory before answering), about 30 seconds for the fiscal memory.
inline constexpr int kDetailTapeSilenceLimit = 24000;
inline constexpr int kFiscalMemorySilenceLimit = 200;
inline constexpr int kSilencePauseMs = 50;

// Reads deliveries into `stream` until it completes or fails. `received` counts across the
// calls of one readout (a per-COO readout calls it once per COO). After a stop or a write
// error nothing more reaches `sink`, but the loop goes on to the end marker or the silence
// limit so that the printer's tail is not read as the answer to the next command. A stop is
// asked for once per call, and `stopped` records it.
ReadoutEnd readReadoutPieces(Link& link, ReadoutStream& stream, ReadoutSink& sink, int silenceLimit,
                             const ReadoutControl& control, std::uint64_t& received, bool& stopped);

}  // namespace toolkr
