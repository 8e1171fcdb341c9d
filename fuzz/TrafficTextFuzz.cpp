// The viewer's and the trace file's text of any bytes: one piece a byte in both forms, and
// the hexadecimal form reads back as the bytes.

#include "FuzzSupport.h"
#include "link/TrafficText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const bool sent = size > 0 && (data[0] & 1) != 0;
    fuzz::require(trafficTextPieces(data, size, sent).size() == size, "one text piece a byte");
    const auto hexPieces = trafficHexPieces(data, size);
    fuzz::require(hexPieces.size() == size, "one hexadecimal piece a byte");
    for (std::size_t i = 0; i < size; ++i) {
        bool ok = false;
        const uint value = hexPieces[i].text.trimmed().toUInt(&ok, 16);
        fuzz::require(ok && value == data[i], "the hexadecimal form reads back as the byte");
    }
    (void)trafficText(data, size, sent);
    fuzz::require(trafficHex(data, size).size() >= static_cast<qsizetype>(2 * size),
                  "two digits a byte at least");
    return 0;
}
