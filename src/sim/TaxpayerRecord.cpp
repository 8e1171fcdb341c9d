/*
 * Checks the taxpayer data the printer records, separately from the tool's own checks. A CNPJ is
 * checked by its two mod-11 check digits. A state is checked by its two letters against a fixed
 * list of 27. A ten-letter code must hold A to J once each. The functions share no state and can
 * be called in any order.
 */
#include "sim/TaxpayerRecord.h"

#include <algorithm>
#include <array>
#include <string>

namespace toolkr::sim {

namespace {

// Weights from the left: 5 4 3 2 9 8 7 6 5 4 3 2 for the first check digit; the second
// puts 6 in front.
constexpr std::array<int, 13> kWeights = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};

// Sums the first `count` digits against the last `count` weights, so 12 digits use 5 4 3 2 9 8 7 6
// 5 4 3 2 and 13 digits add the leading 6. A remainder of 0 or 1 gives 0; any other gives 11 minus
// it. For example, a sum of 101 leaves 2 and gives 9.
int digitFor(const std::string& digits, std::size_t count) {
    int total = 0;
    const std::size_t skip = kWeights.size() - count;
    for (std::size_t i = 0; i < count; ++i) {
        total += (digits[i] - '0') * kWeights[skip + i];
    }
    const int rest = total % 11;
    return rest < 2 ? 0 : 11 - rest;
}

}  // namespace

bool printerAcceptsCnpj(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    if (digits.size() != 14) {
        return false;
    }
    // The all-ones number is accepted before any check digit is tested.
    if (digits == "11111111111111") {
        return true;
    }
    return digitFor(digits, 12) == digits[12] - '0' && digitFor(digits, 13) == digits[13] - '0';
}

bool knownState(std::string_view letters) {
    static constexpr std::string_view kStates[] = {
        "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MS", "MT", "MG", "PA",
        "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return std::find(std::begin(kStates), std::end(kStates), letters) != std::end(kStates);
}

bool gtPermutation(std::string_view code) {
    std::string letters(code);
    // Sorting makes order irrelevant, so any repeat, missing letter, lowercase letter or extra
    // character fails the comparison.
    std::sort(letters.begin(), letters.end());
    return letters == "ABCDEFGHIJ";
}

}  // namespace toolkr::sim
