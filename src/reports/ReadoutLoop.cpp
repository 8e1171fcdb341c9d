#include "reports/ReadoutLoop.h"

#include "link/Link.h"
#include "platform/Clock.h"

#include <array>
#include <vector>

namespace toolkr {

namespace {

// The end of a loop that stopped writing: a write error outweighs a stop.
ReadoutEnd drainedEnd(bool writeFailed) {
    return writeFailed ? ReadoutEnd::WriteFailed : ReadoutEnd::Stopped;
}

}  // namespace

ReadoutEnd readReadoutPieces(Link& link, ReadoutStream& stream, ReadoutSink& sink, int silenceLimit,
                             const ReadoutControl& control, std::uint64_t& received,
                             bool& stopped) {
    std::array<std::uint8_t, kDeliverySize> piece{};
    std::vector<std::uint8_t> keep;
    keep.reserve(kDeliverySize);
    bool writeFailed = false;
    int silence = 0;
    const auto startDraining = [&] {
        if (control.draining) {
            control.draining();
        }
    };
    for (;;) {
        if (!stopped && !writeFailed && control.stopRequested && control.stopRequested()) {
            stopped = true;
            startDraining();
        }
        // The program closing does not wait for the printer's remaining output.
        if (stopped && link.terminating()) {
            return ReadoutEnd::Stopped;
        }
        const bool draining = stopped || writeFailed;
        const int count = link.ReadResponse(piece, WaitShort);
        if (count > 0) {
            // Every piece resets the silence: a long readout comes with a short gap before
            // almost every delivery, and those gaps must not add up to a time-out.
            silence = 0;
            received += static_cast<std::uint64_t>(count);
            keep.clear();
            const ReadoutStream::State state =
                stream.feed({piece.data(), static_cast<std::size_t>(count)}, keep);
            if (state == ReadoutStream::State::BadHeader) {
                return ReadoutEnd::BadHeader;
            }
            if (control.byteLimit != 0 && received > control.byteLimit) {
                return ReadoutEnd::TooLong;
            }
            if (!draining && !keep.empty() && !sink.write(keep)) {
                writeFailed = true;
                startDraining();
            }
            if (control.progress) {
                control.progress(received);
            }
            if (state == ReadoutStream::State::Complete) {
                return stopped || writeFailed ? drainedEnd(writeFailed) : ReadoutEnd::Complete;
            }
            continue;
        }
        // A line that failed delivers nothing more: no use waiting out the silence limit.
        if (link.lineFailed() || !link.isOpen()) {
            return ReadoutEnd::LineLost;
        }
        if (++silence > silenceLimit) {
            return draining ? drainedEnd(writeFailed) : ReadoutEnd::Timeout;
        }
        link.clock().sleepMs(kSilencePauseMs);
        if (link.hasModemLines() && link.ReadCts() == 0) {
            return ReadoutEnd::LineLost;
        }
    }
}

}  // namespace toolkr
