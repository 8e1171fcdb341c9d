#pragma once

#include <cstdint>
#include <span>

namespace toolkr {

// CRC-16/ARC (reflected polynomial 0xA001, initial value 0, no final XOR), as the data files
// for the maker carry it.
std::uint16_t crc16Arc(std::span<const std::uint8_t> bytes);

}  // namespace toolkr
