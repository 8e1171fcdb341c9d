/*
 * Checks each UTF-16 unit of a user's field text before it becomes Windows-1252 bytes for a frame.
 * It returns either the bytes or a message in Portuguese naming the field and the first refused
 * character. Characters are checked in order, so only the first problem is reported.
 */
#include "link/FieldText.h"

#include "platform/Cp1252.h"
#include "protocol/FrameCodec.h"

namespace toolkr {

namespace {

QString refusal(const QString& field, const QString& shown, const QString& why) {
    return QStringLiteral("O caractere %1 do campo \"%2\" não pode ser enviado à impressora: %3.")
        .arg(shown, field, why);
}

// A control character shown as the trace shows it, "[013]", since it has no face of its own.
QString controlFace(char16_t unit) {
    // The code is zero-padded to three decimal digits, so CR (13) shows as [013].
    return QStringLiteral("[%1]").arg(static_cast<int>(unit), 3, 10, QLatin1Char('0'));
}

bool lineBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

}  // namespace

FieldText encodeFieldText(const QString& text, const QString& field, LineBreaks breaks) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t unit = ch.unicode();
        // This test comes first, so byte 255 gets its own reason even when it is encodable.
        if (unit == kTextEnd) {
            return {{},
                    refusal(field, QStringLiteral("\"%1\" [255]").arg(ch),
                            QStringLiteral("ele encerra os campos do comando"))};
        }
        // Each character is tried alone, so the first unencodable one is the one named.
        if (firstUnencodable(QString(ch))) {
            // A character beyond the 16-bit plane comes as two halves: name it whole.
            const bool pair =
                ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
            const char32_t point =
                pair ? QChar::surrogateToUcs4(ch, text[i + 1]) : static_cast<char32_t>(unit);
            const QString face = pair ? text.mid(i, 2) : QString(ch);
            const QString code =
                QStringLiteral("%1").arg(static_cast<uint>(point), 4, 16, QLatin1Char('0'));
            return {{},
                    refusal(field, QStringLiteral("\"%1\" (U+%2)").arg(face, code.toUpper()),
                            QStringLiteral("ele não existe no Windows-1252"))};
        }
        // CR and LF pass only with LineBreaks::Allowed; every other control character, tab
        // included, is refused.
        if (ch.category() == QChar::Other_Control &&
            !(breaks == LineBreaks::Allowed && lineBreak(unit))) {
            return {{},
                    refusal(field, controlFace(unit),
                            QStringLiteral("caracteres de controle não são aceitos"))};
        }
    }
    // Every character has already passed the checks above, so the conversion's result is taken as
    // is, or an empty string if it gives none.
    return {toCp1252(text).value_or(std::string()), {}};
}

}  // namespace toolkr
