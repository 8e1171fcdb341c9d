// The detail-tape text conversion: the same text whatever the chunks the stream comes in, and
// no control byte of the printer's left in the text.

#include "FuzzSupport.h"
#include "reports/DetailTapeText.h"

#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    if (size < 2) {
        return 0;
    }
    const bool escEWithParameter = (data[0] & 1U) != 0;
    const std::size_t chunk = 1 + data[1] % 16;
    const std::span<const std::uint8_t> input(data + 2, size - 2);

    std::string whole;
    DetailTapeConverter(escEWithParameter).feed(input, whole);
    std::string chunked;
    DetailTapeConverter converter(escEWithParameter);
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        converter.feed(input.subspan(at, std::min(chunk, input.size() - at)), chunked);
    }
    fuzz::require(whole == chunked, "the text does not depend on the chunks");
    for (std::size_t i = 0; i < whole.size(); ++i) {
        const auto byte = static_cast<unsigned char>(whole[i]);
        fuzz::require(byte != 0x00 && byte != 0x0E && byte != 0x1B && byte != 0xFF,
                      "no control byte of the printer in the text");
        if (byte == '\r') {
            fuzz::require(i + 1 < whole.size() && whole[i + 1] == '\n', "CR only before LF");
        }
    }
    return 0;
}
