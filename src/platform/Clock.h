#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>

namespace toolkr {

// Every tick count and sleep of the tool goes through a Clock, so that tests can run
// the printer's seconds of waiting in milliseconds.
class Clock {
  public:
    virtual ~Clock() = default;

    // Monotonic milliseconds in this clock's time.
    virtual std::int64_t tickMs() const = 0;
    virtual void sleepMs(std::int64_t ms) = 0;
    // The real time span that `ms` of this clock's time take; used for timed waits.
    virtual std::chrono::microseconds realSpan(std::int64_t ms) const = 0;
    // The PC's date and time.
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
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
