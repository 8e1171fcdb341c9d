// The MFD registration list of the configuration printout: records are taken only whole,
// 32 bytes apart from byte 9, and each prints as one text.

#include "FuzzSupport.h"
#include "reports/ConfigurationReport.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const auto records = ParseMfdRegistrations(std::span<const std::uint8_t>(data, size));
    const std::size_t room = size > kRegistrationListOffset ? size - kRegistrationListOffset : 0;
    fuzz::require(records.size() <= room / kRegistrationRecordSize + 1,
                  "no more records than the bytes hold");
    for (const MfdRegistration& record : records) {
        fuzz::require(record.identification.size() == 20, "an identification is 20 characters");
        fuzz::require(!MfdRegistrationText(record).empty(), "each record prints");
    }
    return 0;
}
