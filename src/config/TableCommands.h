#pragma once

// The printer's four tables: tax rates, payment methods, management report names and
// non-fiscal totalizer names. Names and rates are Windows-1252 bytes as the printer holds them.

#include "link/Link.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace CmdKR11 {

using toolkr::Link;

inline constexpr int kTaxRateCount = 16;
inline constexpr int kTableNameCount = 20;
inline constexpr int kTableNameWidth = 15;

struct TaxRate {
    bool iss = false;           // type byte other than '0' and 0xFF
    std::string rate = "////";  // four digits, "////" for an empty slot
};
using TaxRates = std::array<TaxRate, kTaxRateCount>;

// Twenty names of 15 bytes; a name whose first byte is 0xFF reads as 15 spaces.
using TableNames = std::array<std::string, kTableNameCount>;

struct PaymentMethods {
    int nonLinkedCount = 0;  // register 133: methods after this many are linked
    TableNames names;
    bool linked(int index) const { return index >= nonLinkedCount; }  // 0-based
};

// The program commands refuse, with a message and before sending anything, an entry number
// out of range, a rate that is not four digits and a name longer than 15 bytes.

// FS 'C' 202: number "01".."16", type '1' ISS or '0' ICMS, four rate characters. A rate
// starting with '/' sends nothing and succeeds.
bool ProgramTaxRate(Link& link, std::string_view number, char type, std::string_view rate);
// FS 'R' 200 "125"; false when nothing arrived.
bool ReadTaxRates(Link& link, TaxRates& rates);

// FS 'C' 203: number "01".."20", name of up to 15 characters (padded with spaces).
bool ProgramPaymentMethod(Link& link, std::string_view number, std::string_view name);
// FS 'M' 206: the first linked payment method, "01".."20" (technical intervention only).
bool SetFirstLinkedPaymentMethod(Link& link, std::string_view number);
// Register 133: how many payment methods are not linked (0..20); nothing when the printer
// did not answer two digits in that range.
std::optional<int> ReadNonLinkedCount(Link& link);
// Registers 133 and 126: false when either did not answer as it should (the split then
// stays at one method not linked).
bool ReadPaymentMethods(Link& link, PaymentMethods& methods);

// The name reads give 15 spaces for every name that did not arrive and return false when
// nothing arrived at all.

// FS 'C' 205 and register 128.
bool ProgramReportName(Link& link, std::string_view number, std::string_view name);
bool ReadReportNames(Link& link, TableNames& names);

// FS 'C' 204 and register 127.
bool ProgramTotalizerName(Link& link, std::string_view number, std::string_view name);
bool ReadTotalizerNames(Link& link, TableNames& names);

}  // namespace CmdKR11
