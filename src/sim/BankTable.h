#pragma once

// The simulated printer's bank table: where each bank's check has its fields. The printer
// takes it as one upload in its own layout (see README "Bank table"):
//
//   ESC 'B' 'T' NNN                 NNN banks (001..999)
//   NNN records of 45 bytes:
//     BBB                           the bank's number
//     8 x RRCCC                     row (2 digits) and column (3 digits) of the amount in
//                                   figures, the amount in words (two lines), the payee, the
//                                   city, the day, the month and the year
//     CR LF

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace toolkr::sim {

inline constexpr std::size_t kBankTableHeader = 6;
inline constexpr std::size_t kBankRecord = 45;
inline constexpr int kBankFields = 8;

// The answer codes of a bank table upload, at answer bytes 2..3.
inline constexpr char kBankTableTaken[] = "00";
inline constexpr char kBankTableBadRecord[] = "01";  // a record out of the layout
inline constexpr char kBankTableBadHeader[] = "02";  // no bank count, or none

// True when `bytes` begin a bank table upload (ESC 'B' 'T').
bool isBankTableStart(std::span<const std::uint8_t> bytes);
// The whole upload's length once its header came; nothing before, or for a count that is no
// number (taken as it is then, and refused).
std::optional<std::size_t> bankTableLength(std::span<const std::uint8_t> bytes);

struct BankTableReading {
    std::string code = kBankTableTaken;
    std::map<int, std::string> banks;  // bank number -> its record without CR LF
};

// Reads a whole upload; a bank given twice keeps its last record.
BankTableReading readBankTable(std::span<const std::uint8_t> upload);

}  // namespace toolkr::sim
