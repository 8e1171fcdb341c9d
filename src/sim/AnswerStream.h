#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace toolkr::sim {

// One stretch of an answer: wait `delay`, then send `bytes`.
struct AnswerStretch {
    std::chrono::milliseconds delay{0};
    std::vector<std::uint8_t> bytes;
};

// An answer made as the line takes it: a readout of a large memory is generated a stretch at
// a time, so only what waits on the line is ever held. Pulled by one wire thread at a time,
// outside the printer's lock.
class AnswerStream {
  public:
    virtual ~AnswerStream() = default;
    // Fills `stretch` with the next stretch; false once the answer is over.
    virtual bool next(AnswerStretch& stretch) = 0;
};

}  // namespace toolkr::sim
