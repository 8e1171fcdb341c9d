/*
 * Turns user text into printer bytes and reports the encoder's problem as an error. It also
 * rewrites multi-line text so that each line ends in CR LF.
 */
#include "fiscal/PrinterText.h"

#include "platform/Messages.h"

#include <QRegularExpression>
#include <QStringList>

namespace toolkr {

std::optional<std::string> printerText(Messages& messages, const QString& text,
                                       const QString& field, LineBreaks breaks) {
    FieldText encoded = encodeFieldText(text, field, breaks);
    if (!encoded.ok()) {
        messages.error(encoded.problem);
        return std::nullopt;
    }
    return std::move(encoded.bytes);
}

QString linesWithCrLf(const QString& plainText) {
    if (plainText.isEmpty()) {
        return {};
    }
    // CR LF comes first among the alternatives, so that pair splits as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = plainText.split(lineBreak);
    // A break after the last line starts no further line.
    if (lines.size() > 1 && lines.back().isEmpty()) {
        // Only one trailing empty piece is dropped: "a\n\n" keeps its blank line and gives
        // "a\r\n\r\n".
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
