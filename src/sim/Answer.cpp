/*
 * Builds the simulated printer's answers as byte vectors, each starting with kAnswerLead. fsAnswer
 * puts a three-digit error code between "00" fillers, followed by the command byte and the values.
 * registerAnswer puts a fixed "0000" header before the text. statusAnswer turns each status nibble
 * into an uppercase hex digit.
 */
#include "sim/Answer.h"

#include <string>

namespace toolkr::sim {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

void append(Bytes& bytes, std::string_view text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}
}  // namespace

Bytes fsAnswer(std::uint8_t command, int error, std::string_view values) {
    // Codes above 999 cannot be shown in three digits; they are the caller's mistake.
    const int code = error < 0 || error > 999 ? 999 : error;
    std::string digits = std::to_string(code);
    // The clamp above keeps the code within 0..999, so at most three digits are produced and the
    // pad count is never negative. Example: error 7 gives "7", padded with two zeros to "007"; a
    // negative error becomes "999".
    digits.insert(0, 3 - digits.size(), '0');
    Bytes bytes{kAnswerLead};
    append(bytes, "00");
    append(bytes, digits);
    append(bytes, "00");
    bytes.push_back(command);
    append(bytes, values);
    return bytes;
}

Bytes registerAnswer(std::string_view text) {
    Bytes bytes{kAnswerLead};
    append(bytes, "0000");
    append(bytes, text);
    return bytes;
}

Bytes statusAnswer(const PrinterStatus& status) {
    Bytes bytes{kAnswerLead};
    for (const std::uint8_t nibble : status) {
        // Only the low four bits index the table, so a value of 0x1A gives 'A'.
        bytes.push_back(static_cast<std::uint8_t>(kHexDigits[nibble & 0x0F]));
    }
    return bytes;
}

}  // namespace toolkr::sim
