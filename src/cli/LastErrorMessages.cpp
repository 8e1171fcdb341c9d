/*
 * Turns an error box text into a JSON object of code and message: when the text holds the refusal
 * pattern it splits out the printer's code and the message that follows it, and otherwise keeps
 * the whole text with a null code.
 */
#include "cli/LastErrorMessages.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace toolkr {

QJsonObject errorObject(const QString& text) {
    // A refusal reads "[Erro ao executar comando <NNN>\r\n\n]ERRO: CODE\r\n\nMESSAGE".
    static const QRegularExpression refusal(QStringLiteral("ERRO: ([^\\r\\n]*)\\r\\n\\n(.*)$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // The pattern has no start anchor, so any text before "ERRO:" is skipped, and with
    // dot-matches-everything the message capture runs to the very end, including later line
    // breaks.
    const QRegularExpressionMatch match = refusal.match(text);
    if (match.hasMatch()) {
        return {{QStringLiteral("code"), match.captured(1)},
                {QStringLiteral("message"), match.captured(2)}};
    }
    return {{QStringLiteral("code"), QJsonValue::Null}, {QStringLiteral("message"), text}};
}

}  // namespace toolkr
