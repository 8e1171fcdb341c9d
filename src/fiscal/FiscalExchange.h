#pragma once

// The exchange every document command makes: send the frame, read the answer in the default
// wait, check it with the printer's error table.

#include <cstddef>
#include <string>

namespace toolkr {

class Frame;
class Link;

// The byte count of the answer when the printer accepted the frame; 0 when it refused, did not
// answer or the frame could not be built, the reason having been shown.
int sendAccepted(Link& link, const Frame& frame);

// `size` bytes of the answer from `offset` when they are all digits, else "": a short or
// garbled answer yields no number rather than stray bytes.
std::string answerDigits(Link& link, int count, std::size_t offset, std::size_t size);

}  // namespace toolkr
