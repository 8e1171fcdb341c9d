#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace toolkr {

// A named event that stays signalled until reset, like the two that coordinate the sensor
// worker with the printer monitor ("Serial" and "Configuracao").
class ManualResetEvent {
  public:
    explicit ManualResetEvent(bool signalled = true) : signalled_(signalled) {}

    void set() {
        std::lock_guard lock(mutex_);
        signalled_ = true;
        changed_.notify_all();
    }
    void reset() {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }
    bool isSet() const {
        std::lock_guard lock(mutex_);
        return signalled_;
    }
    // True when signalled within `timeout`.
    bool wait(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return signalled_; });
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
};

}  // namespace toolkr
