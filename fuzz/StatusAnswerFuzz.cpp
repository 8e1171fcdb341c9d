// The status digits as the tool reads them: any fourteen bytes give nibbles 0..15, labels
// and lamps; the last fiscal record's date is shown as sent when it is not a date.

#include "FuzzSupport.h"
#include "detection/StatusReading.h"
#include "link/StatusBits.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    StatusNibbles nibbles{};
    for (std::size_t i = 0; i < nibbles.size() && i < size; ++i) {
        nibbles[i] = hexNibble(data[i]);
        fuzz::require(nibbles[i] <= 15, "a status digit is one nibble");
    }
    const QStringList labels = statusLabels(nibbles);
    fuzz::require(labels.size() <= static_cast<qsizetype>(kStatusBits.size()),
                  "at most one label a bit");
    (void)statusLamps(nibbles);

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const QString shown = fiscalRecordDateText(text);
    fuzz::require(size != 14 || !shown.isEmpty(), "a 14-byte record always shows something");
    return 0;
}
