/*
 * Checks a register's answer text against a table of the registers the tool reads.
 * registerTextProblem parses the register number, finds its format with findRegisterFormat, tests
 * the first `length` characters with fits, and on a mismatch builds a message from expected. An
 * unparsable or unknown number gives an empty string, as does a fitting text, so callers read
 * empty as acceptable. Characters past the required length are never checked.
 */
#include "link/RegisterFormats.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace toolkr {

namespace {

using enum RegisterCharacters;

// The registers the tool reads and the characters it uses of each. Flags (the lowest bit of
// the first character) are digits. Register 138 is left out: any text there but the two
// emulation names means the printer's own command mode.
constexpr std::array kFormats = {
    RegisterFormat{46, 1, Any},     RegisterFormat{56, 1, Any},     RegisterFormat{66, 14, Digits},
    RegisterFormat{75, 14, Digits}, RegisterFormat{78, 21, Any},    RegisterFormat{82, 6, Digits},
    RegisterFormat{83, 6, Digits},  RegisterFormat{90, 18, Any},    RegisterFormat{91, 20, Any},
    RegisterFormat{92, 20, Any},    RegisterFormat{95, 2, Any},     RegisterFormat{103, 5, Digits},
    RegisterFormat{104, 8, Hex},    RegisterFormat{105, 8, Hex},    RegisterFormat{106, 8, Hex},
    RegisterFormat{107, 3, Digits}, RegisterFormat{108, 1, Digits}, RegisterFormat{109, 1, Digits},
    RegisterFormat{110, 1, Digits}, RegisterFormat{111, 1, Digits}, RegisterFormat{112, 1, Digits},
    RegisterFormat{113, 1, Digits}, RegisterFormat{114, 1, Digits}, RegisterFormat{115, 1, Digits},
    RegisterFormat{119, 1, Digits}, RegisterFormat{122, 2, Digits}, RegisterFormat{123, 2, Digits},
    RegisterFormat{130, 20, Any},   RegisterFormat{133, 2, Digits}, RegisterFormat{139, 2, Digits},
    RegisterFormat{141, 1, Digits}, RegisterFormat{142, 1, Digits}, RegisterFormat{143, 2, Letters},
    RegisterFormat{144, 1, Hex},    RegisterFormat{146, 1, Digits}, RegisterFormat{165, 1, Digits},
    RegisterFormat{998, 19, Any},
};

// Only ASCII ranges pass Digits, Hex or Letters, so any byte above 127 fails them; the final
// return covers a value outside the enumerators.
bool fits(char c, RegisterCharacters characters) {
    switch (characters) {
        case Digits:
            return c >= '0' && c <= '9';
        case Hex:
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        case Letters:
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        case Any:
            return true;
    }
    return true;
}

// Wording for the message: Digits of length 1 reads "1 dígito" and length 3 reads "3 dígitos"; Any
// falls through to "N caracteres".
QString expected(const RegisterFormat& format) {
    switch (format.characters) {
        case Digits:
            return format.length == 1 ? QStringLiteral("1 dígito")
                                      : QStringLiteral("%1 dígitos").arg(format.length);
        case Hex:
            return QStringLiteral("%1 dígitos hexadecimais").arg(format.length);
        case Letters:
            return QStringLiteral("%1 letras").arg(format.length);
        case Any:
            break;
    }
    return QStringLiteral("%1 caracteres").arg(format.length);
}

}  // namespace

const RegisterFormat* findRegisterFormat(int number) {
    // The pointer refers into the static kFormats array, so it stays valid.
    const auto found = std::ranges::find(kFormats, number, &RegisterFormat::number);
    return found == kFormats.end() ? nullptr : &*found;
}

QString registerTextProblem(std::string_view number, std::string_view text) {
    int value = 0;
    // "082" parses to 82 and matches {82, 6, Digits}. Characters after the digits leave end short
    // of the string's end, and that case returns empty, like an unknown register.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) {
        return {};
    }
    const RegisterFormat* format = findRegisterFormat(value);
    if (format == nullptr) {
        return {};
    }
    const auto length = static_cast<std::size_t>(format->length);
    // The size test comes first, so all_of never reads past the text. Example for register 107 (3
    // digits): "12" is too short, "12A" fails on 'A', "1234" passes because only three characters
    // count.
    const bool whole =
        text.size() >= length && std::all_of(text.begin(), text.begin() + format->length,
                                             [&](char c) { return fits(c, format->characters); });
    if (whole) {
        return {};
    }
    // At most 40 bytes of the text are quoted, decoded from Windows-1252; the number is shown as
    // received, "082" and not 82.
    return QStringLiteral(
               "Resposta inválida da impressora ao registrador %1: \"%2\" (esperados %3).")
        .arg(QString::fromLatin1(number.data(), static_cast<qsizetype>(number.size())),
             fromCp1252(text.substr(0, 40)), expected(*format));
}

}  // namespace toolkr
