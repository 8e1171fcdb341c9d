/*
 * Checks and decodes a 40-character hexadecimal authentication code. The code is read as five
 * 8-character groups, and each group becomes a 9-digit decimal string, so the whole text is 45
 * digits long. Two weighted check digits at positions 43 and 44 must match. The CNPJ, COO and
 * issue time are then assembled from fixed digit positions.
 */
#include "fiscal/DigitalAuthentication.h"

#include <array>

namespace toolkr {

namespace {

constexpr int kGroups = 5;
constexpr int kGroupDigits = 9;
// This gives 45 digits, numbered d0 to d44.
constexpr int kDigits = kGroups * kGroupDigits;  // d0..d44
// A printer writes nine decimal digits in each group, so a larger number is no code of its.
constexpr quint32 kLargestGroup = 999999999U;

using Digits = std::array<int, kDigits>;

// The weights run 1..7 and then repeat. For example, digits 1 and 2 give 1*1 + 2*2 = 5.
int checkDigit(const Digits& d, int n) {
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += (1 + i % 7) * d[static_cast<std::size_t>(i)];
    }
    return sum % 10;
}

// A refusal carries no values, only the message to show.
DigitalAuthenticationResult refused(const char* message) {
    return {std::nullopt, QString::fromUtf8(message)};
}

}  // namespace

DigitalAuthenticationResult DecodeDigitalAuthentication(const QString& code) {
    if (code.size() != kDigitalAuthenticationLength) {
        return refused("Entrada de dados inválida!");
    }
    // Uppercasing first means the lowercase a..f are accepted as well.
    const QString upper = code.toUpper();
    for (const QChar c : upper) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('F'))) {
            return refused("Algum caracter inválido na string de entrada!");
        }
    }
    QString text;
    for (int g = 0; g < kGroups; ++g) {
        bool ok = false;
        // Group g is the characters g*8 to g*8+7, so the five groups cover all 40 characters.
        const quint32 value = upper.mid(g * 8, 8).toUInt(&ok, 16);
        // Eight hex characters can reach ten decimal digits. Capping each group at nine digits
        // keeps the text exactly 45 long, so every later index is in range.
        if (!ok || value > kLargestGroup) {
            return refused("Dados de entrada incorretos!");
        }
        // For example, "000F423F" is 999999, which is written as "000999999".
        text += QStringLiteral("%1").arg(value, kGroupDigits, 10, QLatin1Char('0'));
    }
    Digits d{};
    for (int i = 0; i < kDigits; ++i) {
        d[static_cast<std::size_t>(i)] = text[i].digitValue();
    }
    // d43 must be the check over d0..d42, and d44 the check over d0..d43. The weight of d43 in
    // that second check is 2.
    if (checkDigit(d, 43) != d[43] || checkDigit(d, 44) != d[44]) {
        return refused("Dados de entrada incorretos!");
    }
    const auto pick = [&text](std::initializer_list<int> positions) {
        QString out;
        for (const int p : positions) {
            out += text[p];
        }
        return out;
    };
    DigitalAuthentication values;
    values.cnpj = pick({1, 2}) + QLatin1Char('.') + pick({3, 5, 6}) + QLatin1Char('.') +
                  pick({7, 8, 9}) + QLatin1Char('/') + pick({11, 12, 13, 14}) + QLatin1Char('-') +
                  pick({16, 17});
    values.coo = pick({18, 20, 21, 22, 24, 25});
    // The year gets "20" in front of its two digits, and two spaces separate the date from the
    // time.
    values.issued = pick({26, 28}) + QLatin1Char('/') + pick({29, 30}) + QStringLiteral("/20") +
                    pick({32, 33}) + QStringLiteral("  ") + pick({34, 36}) + QLatin1Char(':') +
                    pick({37, 38}) + QLatin1Char(':') + pick({40, 41});
    // An empty message marks success.
    return {values, QString()};
}

}  // namespace toolkr
