#pragma once

// The input masks of the document windows' numeric fields, in Qt's form. Every digit position
// is a required digit, so each field always yields its full number of digits; the separators
// follow the decimals the printer is set to, the digit count never changes.

#include <QString>

namespace toolkr {

// Quantity of the item sale: 7 digits; 5, 4, 3 or (any other) 2 decimals.
QString itemQuantityMask(int decimals);
// Quantity of a partial cancellation: 7 digits; 4, 3 or (any other) 2 decimals.
QString cancelQuantityMask(int decimals);
// Unit price: 8 digits; 3 or (any other) 2 decimals.
QString unitPriceMask(int decimals);
// Discount or surcharge on an item: 11 digits of value, or a percentage of 4 digits.
QString itemAmountMask();
QString percentageMask();
// Totalization, payment and reversal values: 12 digits.
QString documentAmountMask();

}  // namespace toolkr
