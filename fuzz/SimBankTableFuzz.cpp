// The simulated printer's reading of a bank table upload over any bytes: it never reads past
// them, a taken table holds at least one bank and exactly the records its count announced
// fit, and a refusal keeps no bank.

#include "FuzzSupport.h"
#include "sim/BankTable.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr::sim;
    const std::span<const std::uint8_t> upload(data, size);
    const BankTableReading reading = readBankTable(upload);
    if (reading.code != kBankTableTaken) {
        toolkr::fuzz::require(
            reading.code == kBankTableBadRecord || reading.code == kBankTableBadHeader,
            "a refusal is one of the table's codes");
        toolkr::fuzz::require(reading.banks.empty(), "a refused table keeps no bank");
        return 0;
    }
    const auto length = bankTableLength(upload);
    toolkr::fuzz::require(length && *length == size, "a taken table is exactly its length");
    toolkr::fuzz::require(!reading.banks.empty(), "a taken table has a bank");
    for (const auto& [bank, record] : reading.banks) {
        toolkr::fuzz::require(bank >= 0 && bank <= 999, "a three-digit bank");
        toolkr::fuzz::require(record.size() == kBankRecord - 2, "a whole record");
    }
    return 0;
}
