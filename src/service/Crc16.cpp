/*
 * Computes a 16-bit CRC over a byte span. It uses a 256-entry table built at compile time and
 * takes each byte's bits least significant first.
 */
#include "service/Crc16.h"

#include <array>

namespace toolkr {

namespace {

constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> table{};
    for (std::uint16_t i = 0; i < 256; ++i) {
        std::uint16_t value = i;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) != 0 ? static_cast<std::uint16_t>((value >> 1) ^ 0xA001)
                                     : static_cast<std::uint16_t>(value >> 1);
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> kTable = makeTable();

}  // namespace

// Starts at 0 with no final XOR, so an empty span gives 0. Each byte picks a table entry by the
// low byte of crc XOR byte, and that entry is XORed with crc shifted right by 8.
std::uint16_t crc16Arc(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>(kTable[(crc ^ byte) & 0xFF] ^ (crc >> 8));
    }
    return crc;
}

}  // namespace toolkr
