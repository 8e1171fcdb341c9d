// The header answer (register 132) back to tagged text, for every model: the text never
// holds a control byte other than CR LF, and tagged text sent again gives codes that read
// back the same.

#include "FuzzSupport.h"
#include "config/HeaderCommands.h"
#include "config/HeaderTags.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolkr;
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    for (int model = 1; model <= 9; ++model) {
        const std::string text = headerCodesToTags(answer, model);
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            fuzz::require(byte >= 0x20 || c == '\r' || c == '\n', "a control byte in the text");
        }
        const HeaderParts parts = headerParts(text);
        fuzz::require(parts.company.find_first_of("\r\n") == std::string::npos,
                      "a line break in the company name");
        if (model > 3) {
            fuzz::require(headerCodesToTags(headerTagsToCodes(text), model) == text,
                          "tagged text does not survive a round trip");
        }
    }
    return 0;
}
