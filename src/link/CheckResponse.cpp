#include "link/CheckResponse.h"

#include "link/ErrorTable.h"
#include "platform/Cp1252.h"
#include "platform/Messages.h"

#include <cstring>
#include <string>

namespace toolkr {

namespace {
// Response bytes 3..5, stopping early at a zero byte.
std::string errorCode(const std::uint8_t* response) {
    std::string code;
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
    if (std::memcmp(response + 3, "000", 3) == 0) {
        return true;
    }
    messages.error(errorMessageText(response, showCommand));
    return false;
}

}  // namespace toolkr
