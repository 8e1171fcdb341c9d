// How long the link takes to hand an answer to the waiting command once the line delivered
// it: the waiting ReadResponse is woken at once rather than polling. Also the real length of
// the link's waits on the system clock: closing the port wakes the reader at once, and a
// WaitShort on a silent line takes its 100 ms.

#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using namespace toolkr;

// A line that answers every frame with a fixed answer, at once.
class EchoPort final : public SerialPort {
  public:
    explicit EchoPort(std::size_t answerSize) : answer_(answerSize, '0') {}

    long readPiece(std::uint8_t* buffer, std::size_t capacity, int) override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return pending_ > 0 || interrupted_; });
        if (interrupted_) {
            interrupted_ = false;
            return 0;
        }
        --pending_;
        const std::size_t count = std::min(capacity, answer_.size());
        std::copy_n(answer_.begin(), count, buffer);
        return static_cast<long>(count);
    }
    bool writeAll(const std::uint8_t*, std::size_t) override {
        std::lock_guard lock(mutex_);
        ++pending_;
        changed_.notify_all();
        return true;
    }
    bool cts() override { return true; }
    bool purge() override { return true; }
    void interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }

  private:
    std::vector<std::uint8_t> answer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int pending_ = 0;
    bool interrupted_ = false;
};

class EchoOpener final : public PortOpener {
  public:
    explicit EchoOpener(std::size_t answerSize) : answerSize_(answerSize) {}
    OpenResult open(const std::string&, int, Clock&) override {
        return {std::make_unique<EchoPort>(answerSize_), {}};
    }

  private:
    std::size_t answerSize_;
};

void BM_ExchangeHandOff(benchmark::State& state) {
    EchoOpener opener(static_cast<std::size_t>(state.range(0)));
    ConsoleMessages messages;
    Link link(opener, systemClock(), messages);
    link.OpenPort("COM1", 115200);
    const std::uint8_t status[] = {29, 6};
    for (auto _ : state) {
        link.SendFrame(status, sizeof status);
        benchmark::DoNotOptimize(link.ReadResponse(WaitDefault));
    }
    link.ClosePort();
}
BENCHMARK(BM_ExchangeHandOff)->Arg(16)->Arg(2048)->UseRealTime();

// Opening starts the reader, which then waits for a first byte without a time limit; closing
// must wake it rather than wait for anything.
void BM_OpenAndCloseWithTheReaderWaiting(benchmark::State& state) {
    EchoOpener opener(16);
    ConsoleMessages messages;
    Link link(opener, systemClock(), messages);
    for (auto _ : state) {
        link.OpenPort("COM1", 9600);
        link.ClosePort();
    }
}
BENCHMARK(BM_OpenAndCloseWithTheReaderWaiting)->UseRealTime();

// Nothing comes: the wait gives up after WaitShort's 100 ms of real time.
void BM_ShortWaitOnASilentLine(benchmark::State& state) {
    EchoOpener opener(16);
    ConsoleMessages messages;
    Link link(opener, systemClock(), messages);
    link.OpenPort("COM1", 9600);
    for (auto _ : state) {
        benchmark::DoNotOptimize(link.ReadResponse(WaitShort));
    }
    link.ClosePort();
}
BENCHMARK(BM_ShortWaitOnASilentLine)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
