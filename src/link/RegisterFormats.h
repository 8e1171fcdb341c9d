#pragma once

#include <QString>

#include <string_view>

namespace toolkr {

// What the characters of a register's text must be.
enum class RegisterCharacters { Any, Digits, Hex, Letters };

// The characters the tool uses from a register's text: at least `length` of them, of the
// given kind.
struct RegisterFormat {
    int number;
    int length;
    RegisterCharacters characters;
};

// The form of a register the tool reads; nothing for one it does not know (any text goes).
const RegisterFormat* findRegisterFormat(int number);

// Why `text` cannot be the answer of register `number` (too short, or letters where digits
// stand: a cut answer, another command's answer, noise); empty when it can.
QString registerTextProblem(std::string_view number, std::string_view text);

}  // namespace toolkr
