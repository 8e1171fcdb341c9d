#pragma once

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace toolkr {

// Every tick count, sleep and timed wait of the tool goes through a Clock, so that tests can
// run the printer's seconds of waiting in milliseconds.
class Clock {
  public:
    virtual ~Clock() = default;

    // Monotonic milliseconds in this clock's time.
    virtual std::int64_t tickMs() const = 0;
    virtual void sleepMs(std::int64_t ms) = 0;
    // The real time span that `ms` of this clock's time take; how long a timed wait blocks.
    virtual std::chrono::microseconds realSpan(std::int64_t ms) const = 0;
    // The PC's date and time.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }

    // Each timed wait tells the clock when it starts and ends, and when it blocked for its
    // whole real span without being woken: a simulated clock moves to that deadline then,
    // taking pending deadlines in order. A running clock needs none of this.
    virtual void waitBegins(std::int64_t deadlineMs) { (void)deadlineMs; }
    virtual void waitEnds(std::int64_t deadlineMs) { (void)deadlineMs; }
    virtual void ranOut(std::int64_t deadlineMs) { (void)deadlineMs; }

    // Tells the clock about one timed wait for as long as it lives.
    class TimedWait {
      public:
        TimedWait(Clock& clock, std::int64_t deadlineMs) : clock_(clock), deadline_(deadlineMs) {
            clock_.waitBegins(deadline_);
        }
        ~TimedWait() { clock_.waitEnds(deadline_); }
        TimedWait(const TimedWait&) = delete;
        TimedWait& operator=(const TimedWait&) = delete;

      private:
        Clock& clock_;
        std::int64_t deadline_;
    };

    // Waits on `condition` (its mutex held through `lock`) until `ready()` holds or this clock
    // reaches `deadlineMs`; the last value of ready().
    template <typename Ready>
    bool waitUntil(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                   std::int64_t deadlineMs, Ready ready) {
        const TimedWait wait(*this, deadlineMs);
        while (!ready()) {
            const std::int64_t left = deadlineMs - tickMs();
            if (left <= 0) {
                return false;
            }
            if (condition.wait_for(lock, realSpan(left)) == std::cv_status::timeout) {
                ranOut(deadlineMs);
            }
        }
        return true;
    }
};

class SystemClock final : public Clock {
  public:
    std::int64_t tickMs() const override;
    void sleepMs(std::int64_t ms) override;
    std::chrono::microseconds realSpan(std::int64_t ms) const override;
};

// Runs `factor` times faster than real time: a sleep of 6000 ms takes 6000 / factor ms.
class ScaledClock final : public Clock {
  public:
    explicit ScaledClock(int factor);
    std::int64_t tickMs() const override;
    void sleepMs(std::int64_t ms) override;
    std::chrono::microseconds realSpan(std::int64_t ms) const override;

  private:
    int factor_;
    std::chrono::steady_clock::time_point start_;
};

// The process-wide real clock.
Clock& systemClock();

}  // namespace toolkr
