// The MFD serial number's answer: an accepted answer of at least 32 bytes, or nothing.

#include "FuzzSupport.h"
#include "service/TaxpayerCommands.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const std::vector<std::uint8_t> answer(data, data + size);
    const auto serial = CmdKR11::mfdSerialFromAnswer(answer.data(), static_cast<int>(size));
    if (serial) {
        fuzz::require(size >= 32 && serial->size() == 20, "twenty characters from byte 12");
    }
    return 0;
}
