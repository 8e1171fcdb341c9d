// Windows-1252 both ways: every byte string survives a trip through a QString, and a text
// either converts whole or names the character that cannot.

#include "FuzzSupport.h"
#include "platform/Cp1252.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = fromCp1252(bytes);
    const auto back = toCp1252(text);
    fuzz::require(back.has_value() && *back == bytes, "bytes survive a trip through a QString");

    // The same bytes read as UTF-8, as typed text arrives.
    const QString typed = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(size));
    const auto encoded = toCp1252(typed);
    fuzz::require(encoded.has_value() != firstUnencodable(typed).has_value(),
                  "a text converts, or names the character that cannot");
    if (encoded) {
        fuzz::require(fromCp1252(*encoded) == typed, "a converted text reads back the same");
    }
    return 0;
}
