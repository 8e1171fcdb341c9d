// The simulated printer takes any bursts from the line: it answers or stays silent, never
// faults. Bursts are cut from the input by a length byte; an odd length byte closes an FS
// burst with its right checksum, so that the fuzzer reaches the commands behind it, and its
// bit 2 puts a document into the station of a printer holding an authentication, whose
// answer then goes at once.

#include "FuzzSupport.h"
#include "protocol/FrameCodec.h"
#include "sim/SimPrinter.h"

#include <cstdlib>
#include <vector>

namespace {

// Printer time that runs only when the printer waits, so a print ends at once.
class SteppingClock final : public toolkr::Clock {
  public:
    std::int64_t tickMs() const override { return now_; }
    void sleepMs(std::int64_t ms) override { now_ += ms; }
    std::chrono::microseconds realSpan(std::int64_t) const override {
        return std::chrono::microseconds(0);
    }

  private:
    std::int64_t now_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    if (size == 0) {
        return 0;
    }
    SteppingClock clock;
    sim::SimPrinter printer(1 + data[0] % 9, clock);
    printer.setMitMode((data[0] & 0x80) != 0);
    std::size_t at = 1;
    int bursts = 0;
    while (at < size && bursts++ < 64) {
        const std::uint8_t lead = data[at++];
        const std::size_t length = std::min<std::size_t>(lead >> 1, size - at);
        std::vector<std::uint8_t> burst(data + at, data + at + length);
        at += length;
        if ((lead & 1) != 0 && burst.size() >= 4 && burst[0] == kFs) {
            burst.back() = FrameChecksum(burst.data(), burst.size() - 1);
        }
        clock.sleepMs(500);
        (void)printer.receive(burst, printer.speed());
        if ((lead & 2) != 0 && printer.holding()) {
            printer.insertDocument();
        }
        const sim::Reply released = printer.releaseHeld();
        if (printer.holding() && (!released.silent() || printer.documentPresent())) {
            std::abort();  // an answer went and stayed held, or a document in left it held
        }
    }
    return 0;
}
