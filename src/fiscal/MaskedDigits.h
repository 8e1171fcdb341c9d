#pragma once

// The numeric fields of the document windows hold their digits in a Qt input mask whose digit
// positions are all '9'. These read and write exactly those digits, without separators.

#include <QString>

class QLineEdit;

namespace toolkr {

// One character per digit position of the field's mask; a position left blank counts as '0'.
// A field without a mask gives its digits.
QString fieldDigits(const QLineEdit* field);
// Fills the digit positions from `digits` (right-aligned, zeros in front when short).
void setFieldDigits(QLineEdit* field, const QString& digits);
// Changes the mask, keeping the field's digits (right-aligned).
void setMaskKeepingDigits(QLineEdit* field, const QString& mask);
// The number typed into a small field such as an item number: its digits only.
QString typedDigits(const QLineEdit* field);

}  // namespace toolkr
