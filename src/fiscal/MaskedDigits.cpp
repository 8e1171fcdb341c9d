/*
 * Converts between the digits of a masked numeric field and its text. The mask body is the mask
 * before its first ';', and each '9' in it is one digit position. Fields without a mask fall back
 * to their plain text.
 */
#include "fiscal/MaskedDigits.h"

#include "fiscal/FiscalMasks.h"

#include <QLineEdit>

namespace toolkr {

namespace {

QString maskBody(const QLineEdit* field) {
    return field->inputMask().section(QLatin1Char(';'), 0, 0);
}

}  // namespace

QString fieldDigits(const QLineEdit* field) {
    const QString body = maskBody(field);
    if (body.isEmpty()) {
        return typedDigits(field);
    }
    const QString shown = field->displayText();
    QString digits;
    // Walks the mask and the shown text side by side; mask "999.99" showing " 12.5 " gives
    // "01250".
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] == QLatin1Char('9')) {
            const QChar c = i < shown.size() ? shown[i] : QChar();
            digits += c.isDigit() ? c : QLatin1Char('0');
        }
    }
    return digits;
}

void setFieldDigits(QLineEdit* field, const QString& digits) {
    const QString body = maskBody(field);
    if (body.isEmpty()) {
        field->setText(digits);
        return;
    }
    const qsizetype count = body.count(QLatin1Char('9'));
    // Keeps the last digits and pads with zeros in front: with mask "999.99", "1234567" is shown
    // as "345.67" and "5" as "000.05".
    QString aligned = digits.right(count);
    aligned = QString(count - aligned.size(), QLatin1Char('0')) + aligned;
    QString text;
    qsizetype next = 0;
    for (const QChar c : body) {
        text += c == QLatin1Char('9') ? aligned[next++] : c;
    }
    field->setText(text);
}

void setMaskKeepingDigits(QLineEdit* field, const QString& mask) {
    // An unchanged mask returns here, leaving the text as it is.
    if (field->inputMask() == mask) {
        return;
    }
    const QString digits = fieldDigits(field);
    field->setInputMask(mask);
    setFieldDigits(field, digits);
}

QString typedDigits(const QLineEdit* field) {
    QString digits;
    for (const QChar c : field->text()) {
        if (c.isDigit()) {
            digits += c;
        }
    }
    return digits;
}

}  // namespace toolkr
