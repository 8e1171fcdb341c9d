// The printer clock's answer (register 066): read only within the delivered bytes, fourteen
// digits or nothing, and a date that is built is a real one.

#include "FuzzSupport.h"
#include "service/InterventionCommands.h"
#include "service/PrinterClockOperations.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    // Exactly the delivered bytes: a read past them is caught by the sanitizers.
    const std::vector<std::uint8_t> answer(data, data + size);
    const auto time = CmdKR11::parsePrinterDateTime(answer.data(), static_cast<int>(answer.size()));
    if (!time) {
        return 0;
    }
    fuzz::require(size >= 19, "a clock needs the fourteen characters from byte 5");
    fuzz::require(time->year >= 0 && time->year <= 9999 && time->month <= 99 && time->day <= 99,
                  "fields are the digits' values");
    if (const auto days = printerClockDays(*time)) {
        fuzz::require(time->month >= 1 && time->month <= 12 && time->day >= 1 && time->hour < 24 &&
                          time->minute < 60 && time->second < 60,
                      "only a real date is built");
    }
    return 0;
}
