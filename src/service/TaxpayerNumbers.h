#pragma once

// The taxpayer's numbers: CNPJ and CPF check digits, and the GT code the printer derives its
// grand-total coding from.

#include <string>
#include <string_view>

namespace toolkr {

// Whether a check treats the placeholder numbers as valid: relaxed accepts an empty field and
// "00000000000000" and "11111111111111" (CNPJ) or "00000000000" and "11111111111" (CPF); the
// normal check refuses both placeholders and an empty field, and checks every other value by
// its digits.
enum class NumberCheck { Normal, Relaxed };

// The digits of a field as typed, punctuation left out: "11.222.333/0001-81" → "11222333000181".
std::string digitsOf(std::string_view text);

// Modulo-11 check digits of the 14 CNPJ digits (weights 2 to 9 from the right, restarting)
// and the 11 CPF digits (weights 2 to 11 from the right).
bool cnpjValid(std::string_view text, NumberCheck check);
bool cpfValid(std::string_view text, NumberCheck check);

// The ten-letter GT code derived from the 18-character CNPJ text: a permutation of "ABCDEFGHIJ".
std::string gtCode(std::string_view cnpj);

}  // namespace toolkr
