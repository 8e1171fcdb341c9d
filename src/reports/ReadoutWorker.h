#pragma once

// The worker of a readout window ("threadLeituraMFD", "threadLeituraMF"): runs one readout
// on a thread of its own while it holds the link's turn, keeps what the window shows of its
// progress, and takes the window's "Interromper".

#include "reports/ReadoutLoop.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace toolkr {

class Link;
class LinkTurn;

// What the window shows while a readout runs.
struct ReadoutProgress {
    std::uint64_t bytes = 0;
    long coo = 0;  // per-COO readouts: the COO being read, the index'th of count
    long index = 0;
    long count = 0;
    bool draining = false;  // after a stop: the printer's tail is being read and dropped
};

class ReadoutWorker {
  public:
    // What the worker does with the turn held; `control` carries its stop and progress.
    using Work = std::function<void(LinkTurn& turn, const ReadoutControl& control)>;

    explicit ReadoutWorker(Link& link);
    // Stops a running readout and waits for the worker (not for the printer's remaining
    // output beyond the marker or silence limit).
    ~ReadoutWorker();
    ReadoutWorker(const ReadoutWorker&) = delete;
    ReadoutWorker& operator=(const ReadoutWorker&) = delete;

    // Starts `work` with the link's turn; false when another operation holds it (the user
    // was told) or a readout runs. `onEnd` runs on the worker thread once the turn is back.
    bool start(Work work, std::function<void()> onEnd);
    // "Interromper".
    void stop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    bool running() const { return running_; }
    ReadoutProgress progress() const;
    // Waits for the worker thread.
    void wait();

  private:
    Link& link_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    mutable std::mutex progressMutex_;
    ReadoutProgress progress_;
};

}  // namespace toolkr
