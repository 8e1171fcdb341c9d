/*
 * Turns each honest answer of the simulated printer into a spoiled reply, using one of seven kinds
 * drawn from a seeded generator. When a drawn kind cannot apply to this answer, spoil falls back
 * to another kind. The honest bytes are then kept as the earlier answer that a later EarlierAnswer
 * replays.
 */
#include "sim/HostileAnswers.h"

#include "sim/SimPrinter.h"

#include <algorithm>
#include <utility>

namespace toolkr::sim {

namespace {

// Must equal the number of Spoil members, because a draw in 0..6 is cast straight to the enum in
// its declared order.
constexpr int kSpoilKinds = 7;
// The answer's error code and data positions, and for a status answer its digits.
constexpr std::size_t kDigitsEnd = 15;
constexpr std::size_t kCommandByte = 8;

// Uppercase hex letters count as digits too, so a status digit written as a letter is also
// spoiled.
bool isDigit(std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'F');
}

}  // namespace

// Uniform in 0..limit-1, so limit must be at least 1.
int HostileAnswers::below(int limit) {
    return std::uniform_int_distribution<int>(0, limit - 1)(random_);
}

Bytes HostileAnswers::randomBytes(std::size_t count) {
    Bytes bytes(count);
    std::uniform_int_distribution<int> byte(0, 255);
    std::generate(bytes.begin(), bytes.end(),
                  [&] { return static_cast<std::uint8_t>(byte(random_)); });
    return bytes;
}

Reply HostileAnswers::spoil(Bytes honest) {
    Reply reply;
    last_ = static_cast<Spoil>(below(kSpoilKinds));
    // A replay of nothing, or of the same bytes, would not spoil the answer, so it falls back to
    // cutting the answer short.
    if (last_ == Spoil::EarlierAnswer && (earlier_.empty() || earlier_ == honest)) {
        last_ = Spoil::CutShort;  // nothing earlier that differs: spoil it another way
    }
    // The command byte sits at index 8, so a shorter answer has no command byte to change.
    if (last_ == Spoil::OtherCommand && honest.size() <= kCommandByte) {
        last_ = Spoil::NonDigits;
    }
    if (last_ == Spoil::NonDigits &&
        std::none_of(
            honest.begin(),
            honest.begin() + static_cast<std::ptrdiff_t>(std::min(honest.size(), kDigitsEnd)),
            isDigit)) {
        last_ = Spoil::RandomBytes;
    }
    switch (last_) {
        case Spoil::RandomBytes:
            reply.pieces.push_back({{}, randomBytes(static_cast<std::size_t>(1 + below(40)))});
            break;
        case Spoil::CutShort: {
            // Keeps 1 to min(8, size-1) bytes, so the reply is always shorter than the honest
            // answer. An answer of one byte or less gives an empty reply with a note instead.
            const std::size_t keep =
                honest.size() <= 1
                    ? 0
                    : static_cast<std::size_t>(
                          1 + below(std::min<int>(8, static_cast<int>(honest.size()) - 1)));
            if (keep == 0) {
                reply.note = "resposta cortada a nada";
            } else {
                reply.pieces.push_back(
                    {{},
                     Bytes(honest.begin(), honest.begin() + static_cast<std::ptrdiff_t>(keep))});
            }
            break;
        }
        case Spoil::EarlierAnswer:
            reply.pieces.push_back({{}, earlier_});
            break;
        case Spoil::NonDigits: {
            Bytes bytes = honest;
            for (std::size_t i = 1; i < std::min(bytes.size(), kDigitsEnd); ++i) {
                if (isDigit(bytes[i])) {
                    // Letters from 'G' to 'Z', none of which is a hex digit.
                    bytes[i] = static_cast<std::uint8_t>('G' + below(20));
                }
            }
            reply.pieces.push_back({{}, std::move(bytes)});
            break;
        }
        case Spoil::OtherCommand: {
            Bytes bytes = honest;
            // Adding 1..200 modulo 256 never gives back the original byte.
            bytes[kCommandByte] = static_cast<std::uint8_t>(bytes[kCommandByte] + 1 + below(200));
            reply.pieces.push_back({{}, std::move(bytes)});
            break;
        }
        case Spoil::Flood:
            // 64 pieces of 256 random bytes each: the first has a 0 ms duration and each later
            // piece 5 ms.
            for (std::size_t i = 0; i < kFloodPieces; ++i) {
                reply.pieces.push_back(
                    {std::chrono::milliseconds(i == 0 ? 0 : 5), randomBytes(kFloodPieceBytes)});
            }
            break;
        case Spoil::Late:
            reply.pieces.push_back({kLateBy, honest});
            break;
    }
    // The honest bytes are kept, not the spoiled reply, so a later replay sends a true answer to a
    // different command.
    earlier_ = std::move(honest);
    return reply;
}

}  // namespace toolkr::sim
