#pragma once

#include <QString>

#include <optional>

namespace toolkr {

// What a document's digital authentication carries, as the window shows it.
struct DigitalAuthentication {
    QString cnpj;    // "11.222.333/0001-81"
    QString coo;     // "001234"
    QString issued;  // "15/03/2024  14:30:59"
};

// The outcome of decoding: the values, or the message that refuses the code.
struct DigitalAuthenticationResult {
    std::optional<DigitalAuthentication> values;
    QString message;
};

// Characters of a digital authentication code, printed in nine groups.
inline constexpr int kDigitalAuthenticationLength = 40;

// Decodes the 40 hexadecimal characters of a digital authentication (any case): five groups
// of eight read as numbers of nine decimal digits, two check digits over them, then the
// taxpayer's CNPJ, the COO and the date of final issue picked from the digits. Works on the
// PC only.
DigitalAuthenticationResult DecodeDigitalAuthentication(const QString& code);

// The nine groups' lengths as printed on the document (3, 5, 5, 6, 2, 6, 5, 5, 3).
inline constexpr int kDigitalAuthenticationGroups[] = {3, 5, 5, 6, 2, 6, 5, 5, 3};

}  // namespace toolkr
