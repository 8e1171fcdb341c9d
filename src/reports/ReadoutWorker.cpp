/*
 * Runs one readout at a time on a thread of its own. start() takes the link's turn on the calling
 * thread and moves it into that thread. The work's ReadoutControl callbacks write progress_ under
 * progressMutex_, and the window reads it through progress(). A stop is only a flag that the work
 * polls.
 */
#include "reports/ReadoutWorker.h"

#include "link/Link.h"
#include "link/LinkTurn.h"

#include <optional>

namespace toolkr {

ReadoutWorker::ReadoutWorker(Link& link) : link_(link) {}

ReadoutWorker::~ReadoutWorker() {
    stop();
    wait();
}

bool ReadoutWorker::start(Work work, std::function<void()> onEnd) {
    if (running_) {
        return false;
    }
    // A finished thread stays joinable, and assigning a new std::thread to a joinable thread_
    // would call std::terminate.
    wait();  // the previous readout's thread, already ended
    std::optional<LinkTurn> turn = link_.turnOrTell();
    if (!turn) {
        return false;
    }
    // Cleared before running_ is set, so the new readout sees neither the last stop nor the last
    // progress.
    stopRequested_ = false;
    {
        std::lock_guard lock(progressMutex_);
        progress_ = {};
    }
    running_ = true;
    turn->handOver();
    thread_ = std::thread(
        [this, work = std::move(work), onEnd = std::move(onEnd), held = std::move(turn)]() mutable {
            held->adopt();
            ReadoutControl control;
            // A stop is also seen when the link itself is terminating, not only after
            // "Interromper".
            control.stopRequested = [this] { return stopRequested_ || link_.terminating(); };
            control.progress = [this](std::uint64_t received) {
                std::lock_guard lock(progressMutex_);
                progress_.bytes = received;
            };
            control.cooStarted = [this](long coo, long index, long count) {
                std::lock_guard lock(progressMutex_);
                progress_.coo = coo;
                progress_.index = index;
                progress_.count = count;
            };
            control.draining = [this] {
                std::lock_guard lock(progressMutex_);
                progress_.draining = true;
            };
            work(*held, control);
            // The turn is given back before running_ drops and onEnd runs.
            held.reset();
            running_ = false;
            if (onEnd) {
                onEnd();
            }
        });
    return true;
}

ReadoutProgress ReadoutWorker::progress() const {
    std::lock_guard lock(progressMutex_);
    return progress_;
}

void ReadoutWorker::wait() {
    // A thread cannot join itself, so when this is called on the worker thread it returns at once.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

}  // namespace toolkr
