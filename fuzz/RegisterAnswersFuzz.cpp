// The register texts the reports window turns into figures: the MFD's share in use, its size
// and its pointers. Anything not in the expected form shows the unknown text, never a wrong
// figure.

#include "FuzzSupport.h"
#include "reports/MfdInfo.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto occupied = MfdOccupiedHundredths(text);
    if (occupied) {
        fuzz::require(*occupied >= 0 && *occupied <= 10000, "the share in use is 0..100 %");
    }
    fuzz::require(occupied.has_value() != (MfdOccupationText(text) == QStringLiteral("--,--%")),
                  "the unknown share shows as --,--%");

    const auto megabytes = MfdCapacityMegabytes(text);
    fuzz::require(megabytes.has_value() != (MfdCapacityText(text) == QStringLiteral("---MB")),
                  "the unknown size shows as ---MB");
    if (megabytes) {
        fuzz::require(*megabytes <= 4096, "8 hexadecimal digits are at most 4096 MB");
    }

    const QString pointer = MfdPointerText(text);
    fuzz::require(pointer.size() == 9 && pointer.endsWith(QLatin1Char('H')),
                  "a pointer shows as 8 characters and H");
    return 0;
}
