/*
 * Parses a barcode block into a PrintedBarcode, checking in a fixed order: framing, symbology
 * code, vertical support for the model and firmware, width, height and text flag, the zero-ended
 * data and optional side text, the characters, then the length. The first failure returns its
 * error code, and `out` is left untouched. The kSymbologies table drives the per-symbology rules,
 * and checkDigit appends a digit for the symbologies flagged to get one. describe renders a
 * finished barcode as a Portuguese log line.
 */
#include "sim/BarcodeText.h"

#include "protocol/FrameCodec.h"
#include "sim/PrinterErrors.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace toolkr::sim {

namespace {

// SYN DC2 and SYN DC3 enclose a vertical barcode's side text.
constexpr std::uint8_t kSyn = 22, kDc2 = 18, kDc3 = 19;
constexpr int kErrorBarcodeCharacter = 180, kErrorBarcodeLength = 181,
              kErrorBarcodeUnsupported = 182;

// What the printer encodes in each symbology.
struct Symbology {
    std::string_view code;
    std::string_view name;
    std::string_view characters;  // empty: printable ASCII
    int exactLength;              // 0 when free
    // When set, the data length must be even.
    bool even;
    int maxLength;
    bool addsCheckDigit;
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kCode39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%";
constexpr std::string_view kCodabar = "0123456789-$:/.+ABCD";

// Looked up by the two ASCII digits at params[2..3], so the order of rows does not matter. EAN-13
// takes exactly 12 data digits; the check digit added later makes 13.
constexpr std::array<Symbology, 11> kSymbologies = {{
    {"01", "EAN-13", kDigits, 12, false, 12, true},
    {"02", "EAN-8", kDigits, 7, false, 7, true},
    {"08", "UPC-A", kDigits, 11, false, 11, true},
    {"11", "CODE 11", "0123456789-", 0, false, 30, false},
    {"06", "CODE 39", kCode39, 0, false, 30, false},
    {"07", "CODE 93", kCode39, 0, false, 30, false},
    {"05", "CODE 128", {}, 0, false, 44, false},
    {"09", "CODABAR", kCodabar, 0, false, 30, false},
    {"10", "MSI", kDigits, 0, false, 30, false},
    {"04", "INTERLEAVED 2 OF 5", kDigits, 0, true, 44, false},
    {"03", "STANDARD 2 OF 5", kDigits, 0, false, 30, false},
}};

// Weights alternate 3 and 1, starting from the rightmost digit. Example: "1234567" gives
// 7*3+6+5*3+4+3*3+2+1*3 = 60, and (10 - 0) % 10 = 0, so the digit is '0'. The outer % 10 turns a
// result of 10 into 0.
char checkDigit(const std::string& digits) {
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = 4 - weight;
    }
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool encodable(const Symbology& symbology, unsigned char c) {
    return symbology.characters.empty()
               ? c >= 32 && c <= 126
               : symbology.characters.find(static_cast<char>(c)) != std::string_view::npos;
}

// Returns -1 on a non-digit, which then fails the width and height range checks as a parameter
// error.
int number(std::span<const std::uint8_t> digits) {
    int value = 0;
    for (const std::uint8_t d : digits) {
        if (d < '0' || d > '9') {
            return -1;
        }
        value = value * 10 + (d - '0');
    }
    return value;
}

}  // namespace

// The side text is added only when it is non-empty.
std::string PrintedBarcode::describe() const {
    std::string line = "código de barras " + symbology + " " + text + ", largura " +
                       std::to_string(width) + ", altura " + std::to_string(height) +
                       (vertical ? ", vertical" : ", horizontal") +
                       (humanText ? ", com texto" : ", sem texto");
    if (!sideText.empty()) {
        line += ", texto ao lado: \"" + sideText + "\"";
    }
    return line;
}

bool isBarcodeBlock(std::span<const std::uint8_t> params) {
    // 'b' marks a horizontal barcode and 'a' a vertical one.
    return params.size() >= 2 && params[0] == kEsc && (params[1] == 'b' || params[1] == 'a');
}

int parseBarcode(std::span<const std::uint8_t> params, int model, int firmware,
                 PrintedBarcode& out) {
    // ESC, kind, code (2), width, height (3), text flag, data, zero, LF, 0xFF.
    constexpr std::size_t kHead = 9;
    // kHead + 3 = 12 bytes: the nine-byte head plus at least the zero byte, LF and kTextEnd. Empty
    // data still passes this check and is refused later as a length error.
    if (!isBarcodeBlock(params) || params.size() < kHead + 3 ||
        params[params.size() - 1] != kTextEnd || params[params.size() - 2] != '\n') {
        return kErrorParameter;
    }
    const bool vertical = params[1] == 'a';
    const std::string code(params.begin() + 2, params.begin() + 4);
    const auto symbology = std::find_if(kSymbologies.begin(), kSymbologies.end(),
                                        [&code](const Symbology& s) { return s.code == code; });
    if (symbology == kSymbologies.end()) {
        return kErrorBarcodeUnsupported;
    }
    // The firmware is compared as a plain number, and only models 1 and 2 are limited.
    if (vertical && (model == 1 || model == 2) && firmware < 10400) {
        return kErrorBarcodeUnsupported;  // the KR-11 and KR-2400 print vertically from 01.04.00
    }
    // The width is the single digit at params[4] and the height the three at params[5..7], e.g.
    // "3" and "120".
    const int width = number(params.subspan(4, 1));
    const int height = number(params.subspan(5, 3));
    const std::uint8_t flag = params[8];
    // A vertical barcode's height is capped at 80 and a horizontal one's at 200. A non-digit field
    // reads as -1 and fails here.
    if (width < 2 || width > 5 || height < 50 || height > (vertical ? 80 : 200) ||
        (flag != '0' && flag != '1')) {
        return kErrorParameter;
    }
    // The body excludes the trailing LF and 0xFF, which were checked above.
    const auto body = params.subspan(kHead, params.size() - kHead - 2);
    // The first zero byte ends the data, so the data itself can hold no zero. A body with no zero
    // byte is a parameter error.
    const auto zero = std::find(body.begin(), body.end(), std::uint8_t{0});
    if (zero == body.end()) {
        return kErrorParameter;
    }
    std::string data(body.begin(), zero);
    std::span<const std::uint8_t> rest(zero + 1, body.end());
    std::string side;
    // Only a vertical barcode may carry bytes after the zero, wrapped as SYN DC2 ... SYN DC3. Just
    // those four bytes give an empty side text.
    if (vertical && !rest.empty()) {
        if (rest.size() < 4 || rest[0] != kSyn || rest[1] != kDc2 ||
            rest[rest.size() - 2] != kSyn || rest[rest.size() - 1] != kDc3) {
            return kErrorParameter;
        }
        side.assign(rest.begin() + 2, rest.end() - 2);
    } else if (!rest.empty()) {
        return kErrorParameter;
    }
    // Characters are checked before length, so data that is both badly spelt and too long gets
    // 180.
    if (!std::all_of(data.begin(), data.end(), [&](char c) {
            return encodable(*symbology, static_cast<unsigned char>(c));
        })) {
        return kErrorBarcodeCharacter;
    }
    const int length = static_cast<int>(data.size());
    // Example: interleaved 2 of 5 data "12345" has an odd length and gets 181. EAN-13 given 13
    // digits gets 181, because exactLength is 12.
    if (length == 0 || length > symbology->maxLength ||
        (symbology->exactLength > 0 && length != symbology->exactLength) ||
        (symbology->even && length % 2 != 0)) {
        return kErrorBarcodeLength;
    }
    if (symbology->addsCheckDigit) {
        // The check digit is appended after the length check, so the recorded EAN-13 text has 13
        // digits.
        data += checkDigit(data);
    }
    out = {std::string(symbology->name), data, width, height, vertical, flag == '1', side};
    return 0;
}

}  // namespace toolkr::sim
