/*
 * Builds the ESC frame that prints authentication text on an inserted document and judges the
 * printer's answer by emulation mode.
 */
#include "fiscal/AuthenticationCommands.h"

namespace CmdKR11 {

namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kTextEnd = 255;

std::uint8_t sideLetter(AuthenticationSide side) {
    switch (side) {
        case AuthenticationSide::Left:
            return 'Y';
        case AuthenticationSide::Front:
            return '}';
        case AuthenticationSide::Right:
            break;
    }
    return 'y';
}

// Answer bytes 2..3, as far as they came.
QString codeOf(const std::uint8_t* answer, std::size_t count) {
    QString code;
    for (std::size_t i = 2; i < 4 && i < count; ++i) {
        code += QChar::fromLatin1(static_cast<char>(answer[i]));
    }
    return code;
}

}  // namespace

Frame AuthenticationFrame(AuthenticationSide side, std::string_view text) {
    Frame frame = Frame::esc(sideLetter(side));
    frame.raw(text).byte(side == AuthenticationSide::Front ? kTextEnd : kLineFeed);
    return frame;
}

AuthenticationVerdict JudgeAuthentication(char emulation, const std::uint8_t* answer,
                                          std::size_t count) {
    // Mode 2 needs at least four bytes; a shorter answer fails, showing whatever part of the code
    // arrived.
    if (emulation == '2') {
        if (count >= 4 && answer[2] == '0' && answer[3] == '0') {
            return {};
        }
        return {false, QStringLiteral("Erro ao Autenticar!\r\nCódigo de Erro (Modo 2): ") +
                           codeOf(answer, count)};
    }
    // Mode 3 fails only on ":E" at the start, so an empty or short answer counts as success.
    if (emulation == '3') {
        if (count >= 2 && answer[0] == ':' && answer[1] == 'E') {
            return {false, QStringLiteral("Erro ao Autenticar!\r\nCódigo de Erro (Modo 3): ") +
                               codeOf(answer, count)};
        }
        return {};
    }
    return {};
}

}  // namespace CmdKR11
