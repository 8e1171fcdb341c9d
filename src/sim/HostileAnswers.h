#pragma once

#include "sim/Answer.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace toolkr::sim {

struct Reply;

// A printer that answers badly on purpose, so that every reader of answers in the tool meets
// what a broken printer, a bad cable or a wrong device sends. Every answer is spoiled in one
// of the ways below, chosen by a seeded generator so that a failure can be repeated.
class HostileAnswers {
  public:
    enum class Spoil {
        RandomBytes,    // bytes of no meaning
        CutShort,       // the first few bytes only
        EarlierAnswer,  // the answer to an earlier command
        NonDigits,      // letters where the error code, data and status digits stand
        OtherCommand,   // accepted, but for another command byte
        Flood,          // bytes without a pause for seconds
        Late,           // the right answer, after the tool stopped waiting
    };

    explicit HostileAnswers(std::uint32_t seed) : random_(seed) {}

    // The reply to send instead of `honest`.
    Reply spoil(Bytes honest);

    // The way the last answer was spoiled (tests and the log).
    Spoil lastSpoil() const { return last_; }

    static constexpr std::chrono::milliseconds kLateBy{7000};  // beyond the default 6 s wait
    static constexpr std::size_t kFloodPieces = 64;
    static constexpr std::size_t kFloodPieceBytes = 256;

  private:
    Bytes randomBytes(std::size_t count);
    int below(int limit);

    std::mt19937 random_;
    Bytes earlier_;
    Spoil last_ = Spoil::RandomBytes;
};

}  // namespace toolkr::sim
