#pragma once

// The arguments of `toolkr-cli coupon`: options among the words, and amounts typed as
// decimal numbers ("2,50", "1.5", "10%") turned into the printer's digit fields.

#include "fiscal/Adjustment.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace toolkr {

struct CouponArguments {
    QStringList words;                  // everything that is no option, in order
    QMap<QString, QStringList> values;  // "--price" -> its values, in order
    QSet<QString> flags;                // "--full"

    QString value(const QString& option) const {
        return values.value(option).isEmpty() ? QString() : values.value(option).last();
    }
    bool has(const QString& option) const {
        return flags.contains(option) || values.contains(option);
    }
};

// Splits `arguments`: the options in `valued` take the next word as their value, those in
// `flags` take none. An unknown option or a missing value gives nothing and the reason.
std::optional<CouponArguments> parseCouponArguments(const QStringList& arguments,
                                                    const QStringList& valued,
                                                    const QStringList& flags, QString& why);

// A decimal number ("12", "12,5", "12.50") as `width` digits with `decimals` of them after
// the point; nothing when it is no such number, has more decimals or does not fit.
std::optional<std::string> decimalDigits(const QString& text, int decimals, int width);

// A discount or surcharge amount: "1,50" a value in cents of `width` digits, "12,5%" a
// percentage of four digits with two decimals.
std::optional<Adjustment> adjustmentAmount(AdjustmentKind kind, const QString& text, int width);

// Twelve digits of cents as the printer answers them, shown as "1.234,56".
QString amountText(const std::string& digits);

}  // namespace toolkr
