#include "fiscal/PrinterText.h"

#include "platform/Cp1252.h"
#include "platform/Messages.h"

#include <QStringList>

namespace toolkr {

std::optional<std::string> printerText(Messages& messages, const QString& text) {
    if (const auto bad = firstUnencodable(text)) {
        messages.error(
            QStringLiteral("O caractere \"%1\" não pode ser enviado à impressora.").arg(*bad));
        return std::nullopt;
    }
    return toCp1252(text);
}

QString linesWithCrLf(const QString& plainText) {
    if (plainText.isEmpty()) {
        return {};
    }
    QStringList lines = plainText.split(QLatin1Char('\n'));
    // A break after the last line starts no further line.
    if (lines.size() > 1 && lines.back().isEmpty()) {
        lines.removeLast();
    }
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace toolkr
