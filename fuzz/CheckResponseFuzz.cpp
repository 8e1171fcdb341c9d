// The answer check over any bytes: it must never read past what came, and it accepts only
// what carries the error code "000", telling the user once otherwise.

#include "FuzzSupport.h"
#include "link/CheckResponse.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    // The first byte tells how long the frame sent was (every frame has at least its
    // introducer, command and code bytes); the answer is the rest, copied so that a read past
    // its end is seen by the address sanitizer.
    const std::size_t requestSize = size == 0 ? 0 : 3 + data[0] % 13;
    const std::size_t answerStart = size == 0 ? 0 : std::min(size, 1 + requestSize);
    const std::vector<std::uint8_t> request(data + std::min<std::size_t>(size, 1),
                                            data + answerStart);
    const std::vector<std::uint8_t> answer(data + answerStart, data + size);
    const int count = static_cast<int>(answer.size());

    fuzz::CountingMessages messages;
    const bool accepted = CheckResponse(messages, count, answer.data(), true);
    fuzz::require(accepted == (messages.errors == 0), "a refusal tells exactly once");
    fuzz::require(messages.errors <= 1, "one message per answer");
    if (accepted) {
        fuzz::require(count >= 6 && std::memcmp(answer.data() + 3, "000", 3) == 0,
                      "only an answer with error code 000 is accepted");
    }
    if (request.size() >= 3) {
        fuzz::CountingMessages told;
        const bool matched = CheckAnswerTo(told, request.data(), count, answer.data());
        fuzz::require(!matched || accepted, "an answer to a frame is first an accepted one");
    }
    return 0;
}
