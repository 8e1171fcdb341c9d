/*
 * Checks CNPJ and CPF numbers by their two modulo-11 check digits, and derives the ten-letter GT
 * code from a CNPJ's text. Both checks first strip the text to its digits. The NumberCheck then
 * decides whether the placeholders pass, and every other value goes to one digit checker. That
 * checker recomputes both check digits, the second over the body plus the first.
 */
#include "service/TaxpayerNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace toolkr {

namespace {

constexpr std::size_t kCnpjDigits = 14;
constexpr std::size_t kCpfDigits = 11;

// The digit that follows `digits` with weights 2, 3, ... `maxWeight` from the right,
// starting again at 2 after `maxWeight`.
int checkDigit(std::string_view digits, int maxWeight) {
    int sum = 0;
    int weight = 2;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        sum += (*it - '0') * weight;
        weight = weight == maxWeight ? 2 : weight + 1;
    }
    const int remainder = sum % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

bool digitsCheck(const std::string& digits, std::size_t count, int maxWeight) {
    // A wrong count fails at once, so a number with a digit missing or extra never reaches the
    // indexing below; under Normal this is how an empty field fails.
    if (digits.size() != count) {
        return false;
    }
    const std::string_view body = std::string_view(digits).substr(0, count - 2);
    const int first = checkDigit(body, maxWeight);
    // The second digit weighs the body with the first digit appended: "1122233300018" sums to 120,
    // 120 % 11 = 10, giving 1, the last digit of "11222333000181".
    const int second = checkDigit(std::string(body) + static_cast<char>('0' + first), maxWeight);
    return digits[count - 2] - '0' == first && digits[count - 1] - '0' == second;
}

// s^10 rounded once to double: the exact power needs up to 70 bits.
double tenthPower(std::int64_t s) {
    __extension__ using Wide = unsigned __int128;
    Wide power = 1;
    for (int i = 0; i < 10; ++i) {
        power *= static_cast<Wide>(s);
    }
    return static_cast<double>(power);
}

}  // namespace

std::string digitsOf(std::string_view text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits),
                 [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    return digits;
}

bool cnpjValid(std::string_view text, NumberCheck check) {
    const std::string digits = digitsOf(text);
    // Under Normal the all-ones CNPJ fails by its digits: twelve ones weigh to 58, 58 % 11 = 3, so
    // its first check digit must be 8, not 1.
    const bool placeholder = digits.empty() || digits == std::string(kCnpjDigits, '0') ||
                             digits == std::string(kCnpjDigits, '1');
    if (check == NumberCheck::Relaxed && placeholder) {
        return true;
    }
    // Normal: the zeros are refused outright, the ones by their check digits.
    return digits != std::string(kCnpjDigits, '0') && digitsCheck(digits, kCnpjDigits, 9);
}

bool cpfValid(std::string_view text, NumberCheck check) {
    const std::string digits = digitsOf(text);
    const bool placeholder = digits.empty() || digits == std::string(kCpfDigits, '0') ||
                             digits == std::string(kCpfDigits, '1');
    // Unlike the CNPJ, a CPF placeholder is decided by the check alone and never reaches the digit
    // checker.
    if (placeholder) {
        return check == NumberCheck::Relaxed;
    }
    return digitsCheck(digits, kCpfDigits, 11);
}

std::string gtCode(std::string_view cnpj) {
    // The division runs at a 64-bit mantissa, as the printer's maker computes it: a double
    // division gives other codes for some numbers.
    static_assert(std::numeric_limits<long double>::digits == 64,
                  "the GT code needs an extended-precision long double");
    // Non-digits are skipped; 14 nines give the largest sum, 126, and that sum's tenth power is
    // what needs the wide type.
    std::int64_t sum = 0;
    for (const char c : cnpj) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            sum += c - '0';
        }
    }
    long double x = tenthPower(sum);
    // A digit d divides by d + 1 ('0' by 1, '1' by 2). A punctuation character gives its own code
    // minus '/', and a position past the end of the text divides by zero.
    const auto divisor = [&cnpj](std::size_t i) {
        return static_cast<long double>(i < cnpj.size() ? cnpj[i] - '/' : 0);
    };
    x = x / divisor(0);
    x = x / divisor(1);

    // A quotient that is not finite or does not fit int64 leaves n at its minimum, whose digits
    // then drive the swaps; otherwise the cast truncates toward zero.
    std::int64_t n = std::numeric_limits<std::int64_t>::min();
    const long double limit = 9223372036854775808.0L;  // 2^63
    if (std::isfinite(x) && x > -limit && x < limit) {
        n = static_cast<std::int64_t>(x);
    }
    std::string code = "ABCDEFGHIJ";
    std::size_t i = 0;
    // Each decimal digit of n, from the lowest, swaps the cycling position i with the position
    // named by the digit. Worked for n = 120: 0 swaps nothing, 2 gives "ACB...", 1 swaps back to
    // "ABC...". n = 0 returns "ABCDEFGHIJ" unchanged.
    while (n != 0) {
        const auto digit = static_cast<std::size_t>(n < 0 ? -(n % 10) : n % 10);
        n /= 10;
        std::swap(code[i], code[digit]);
        i = i == 9 ? 0 : i + 1;
    }
    return code;
}

}  // namespace toolkr
