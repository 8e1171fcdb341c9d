#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string_view>

namespace toolkr {

// The fourteen status digits of GS 06 as values 0..15, nibble 1 first.
using StatusNibbles = std::array<std::uint8_t, 14>;

// Value of one ASCII hexadecimal status digit ('0'..'9', 'A'..'F').
std::uint8_t hexNibble(std::uint8_t character);

struct StatusBit {
    int nibble;  // 1..14
    int bit;     // 8, 4, 2 or 1
    std::string_view label;
};

// Every status bit that has a label of its own, in nibble order.
extern const std::array<StatusBit, 21> kStatusBits;

inline bool statusBitSet(const StatusNibbles& status, int nibble, int bit) {
    return (status[static_cast<std::size_t>(nibble - 1)] & bit) != 0;
}

// The labels of the set bits, in nibble order.
QStringList statusLabels(const StatusNibbles& status);

// Status bits the tool acts on.
constexpr int kNibbleMit = 1, kBitMit = 8;
constexpr int kNibbleNoUser = 3, kBitNoUser = 8;
constexpr int kNibbleLamp = 6, kBitYellowLamp = 2, kBitPrinting = 1;

}  // namespace toolkr
