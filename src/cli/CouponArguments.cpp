/*
 * Splits the words of a coupon command into plain words, flags and option values, and turns
 * amounts typed as decimal numbers into the fixed-width digit strings the printer's fields take.
 * parseCouponArguments does the splitting in one pass over the words; decimalDigits is the single
 * number converter, and adjustmentAmount calls it for discounts and surcharges. amountText goes
 * the other way, from a printer's digits of cents to a Brazilian-formatted amount.
 */
#include "cli/CouponArguments.h"

#include <QLocale>
#include <QRegularExpression>

namespace toolkr {

// Plain words keep their order wherever they stand among the options. A repeated valued option
// keeps every value in order, and value() later returns the last. The word after a valued option
// is always taken as its value, even one that begins with "--".
std::optional<CouponArguments> parseCouponArguments(const QStringList& arguments,
                                                    const QStringList& valued,
                                                    const QStringList& flags, QString& why) {
    CouponArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (!word.startsWith(QLatin1String("--"))) {
            parsed.words << word;
        } else if (flags.contains(word)) {
            parsed.flags << word;
        } else if (valued.contains(word)) {
            // An empty value ('') is a value left out, not "not given".
            if (i + 1 >= arguments.size() || arguments[i + 1].trimmed().isEmpty()) {
                why = QStringLiteral("falta o valor de %1").arg(word);
                return std::nullopt;
            }
            parsed.values[word] << arguments[++i];
        } else {
            why = QStringLiteral("opção desconhecida: %1").arg(word);
            return std::nullopt;
        }
    }
    return parsed;
}

std::optional<std::string> decimalDigits(const QString& text, int decimals, int width) {
    // Only digits, optionally followed by a point or comma and any number of digits; "12," is
    // accepted as 12. Signs, spaces inside and thousands separators do not match.
    static const QRegularExpression number(QStringLiteral("^([0-9]+)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString fraction = match.captured(2);
    // Zeros beyond the decimals say nothing; any other digit there would be lost.
    while (fraction.size() > decimals && fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    if (fraction.size() > decimals) {
        return std::nullopt;
    }
    // "2,5" with decimals 2 and width 8 gives "2" + "50" = "250", then "00000250"; "0" gives
    // "000", is stripped to "0" and becomes "00000000".
    QString digits = match.captured(1) + fraction.leftJustified(decimals, QLatin1Char('0'));
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
    }
    // The width test comes after leading zeros are removed, so "007,00" with width 3 fails but
    // "0,99" passes.
    if (digits.size() > width) {
        return std::nullopt;
    }
    return digits.rightJustified(width, QLatin1Char('0')).toStdString();
}

// "12,5%" becomes the text "12,5" and, as four digits with two decimals, "1250"; 100% or more does
// not fit and gives nothing. A value without % is parsed with the caller's width.
std::optional<Adjustment> adjustmentAmount(AdjustmentKind kind, const QString& text, int width) {
    Adjustment adjustment;
    adjustment.kind = kind;
    adjustment.percentage = text.trimmed().endsWith(QLatin1Char('%'));
    const QString number = adjustment.percentage ? text.trimmed().chopped(1) : text;
    const auto digits = decimalDigits(number, 2, adjustment.percentage ? 4 : width);
    if (!digits) {
        return std::nullopt;
    }
    adjustment.digits = *digits;
    return adjustment;
}

// "000000123456" is 123456 cents and shows as "1.234,56", the group separator coming from the
// Brazilian locale. Text that is not a number reads as 0 and shows "0,00".
QString amountText(const std::string& digits) {
    const qlonglong cents = QString::fromStdString(digits).toLongLong();
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(cents / 100) + QLatin1Char(',') +
           QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace toolkr
