/*
 * Turns a printer answer into accepted or refused, and shows the reason for a refusal through
 * Messages. An answer is accepted when bytes 3..5 read "000". A refusal's code is looked up in the
 * error table for its text. CheckAnswerTo also requires an FS answer to echo the code that was
 * sent.
 */
#include "link/CheckResponse.h"

#include "link/ErrorTable.h"
#include "platform/Cp1252.h"
#include "platform/Messages.h"

#include <cstring>
#include <string>

namespace toolkr {

namespace {
// Byte 8 of an answer carries the command code, so a usable answer is at least 9 bytes.
constexpr int kCommandByte = 8;
constexpr std::uint8_t kFsIntroducer = 28;

// Response bytes 3..5, stopping early at a zero byte.
std::string errorCode(const std::uint8_t* response) {
    std::string code;
    // Reads at most three bytes. A zero byte ends the code early: "02" followed by a zero gives
    // "02".
    for (int i = 3; i <= 5 && response[i] != 0; ++i) {
        code.push_back(static_cast<char>(response[i]));
    }
    return code;
}
}  // namespace

QString errorMessageText(const std::uint8_t* response, bool showCommand) {
    const std::string code = errorCode(response);
    QString text;
    if (showCommand) {
        // The command number is right-aligned in a width of three, so 5 shows as "<  5>".
        text += QStringLiteral("Erro ao executar comando <%1>\r\n\n")
                    .arg(static_cast<unsigned>(response[8]), 3, 10, QLatin1Char(' '));
    }
    text += QStringLiteral("ERRO: ") + fromCp1252(code) + QStringLiteral("\r\n\n");
    const ErrorEntry* entry = findError(code);
    if (entry != nullptr) {
        text +=
            QString::fromUtf8(entry->message.data(), static_cast<qsizetype>(entry->message.size()));
    } else {
        text += QStringLiteral("Erro desconhecido");
    }
    return text;
}

bool CheckResponse(Messages& messages, int count, const std::uint8_t* response, bool showCommand) {
    if (count == 0) {
        messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
        return false;
    }
    // Refusing answers of 8 bytes or fewer keeps the compare of bytes 3..5 and the read of byte 8
    // inside the answer.
    if (count <= kCommandByte) {
        messages.error(
            QStringLiteral("Resposta incompleta da impressora: %1 de pelo menos %2 bytes.")
                .arg(count)
                .arg(kCommandByte + 1));
        return false;
    }
    if (std::memcmp(response + 3, "000", 3) == 0) {
        return true;
    }
    messages.error(errorMessageText(response, showCommand));
    return false;
}

bool CheckAnswerTo(Messages& messages, const std::uint8_t* request, int count,
                   const std::uint8_t* response) {
    if (!CheckResponse(messages, count, response)) {
        return false;
    }
    // Only frames starting with FS (28) have a code at request byte 2 to compare against. Other
    // frames pass on CheckResponse alone.
    if (request[0] == kFsIntroducer && response[kCommandByte] != request[2]) {
        messages.error(
            QStringLiteral("A resposta recebida é de outro comando: enviado <%1>, respondido <%2>.")
                .arg(request[2])
                .arg(response[kCommandByte]));
        return false;
    }
    return true;
}

}  // namespace toolkr
