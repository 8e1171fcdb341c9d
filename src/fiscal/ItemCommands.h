#pragma once

// Selling an item, the settings for the next item, and a discount or surcharge on an item
// already sold.

#include "fiscal/Adjustment.h"
#include "link/Frame.h"
#include "link/Link.h"

#include <string>
#include <string_view>

namespace CmdKR11 {

using toolkr::Adjustment;
using toolkr::Frame;
using toolkr::Link;

inline constexpr std::size_t kOneLineDescriptionLength = 13;
inline constexpr std::size_t kFullDescriptionLength = 233;
inline constexpr int kItemAmountDigits = 11;

// One item as the sale sends it. Numbers are digits without separators, in the decimals the
// printer is set to; texts are Windows-1252.
struct SaleItem {
    std::string taxCode;    // two digits: "01".."16" a programmed rate, "17".."28" fixed
    std::string quantity;   // 7 digits
    std::string unitPrice;  // 8 digits
    Adjustment adjustment;  // value of 11 digits
    bool oneLineDescription = true;
    std::string code;  // up to 14 characters
    std::string unit;  // up to 3 characters
    std::string description;
};

// FS 'F' 201. A one-line description is cut to its first 13 characters.
Frame SellItemFrame(const SaleItem& item);
// Sends the sale; a full description beyond 233 characters is refused with a message.
bool SellItem(Link& link, const SaleItem& item);

// FS 'C' 215 "1": the next item prints the INMETRO legend.
Frame InmetroLegendFrame();
bool SetInmetroLegend(Link& link);
// FS 'C' 219: 'A' rounds, 'T' truncates the next item's total.
Frame ItemCalculationFrame(char mode);
bool SetItemCalculation(Link& link, char mode);
// FS 'C' 217: the quantity decimals ('2'..'5') of the next item.
Frame ItemQuantityDecimalsFrame(char digit);
bool SetItemQuantityDecimals(Link& link, char digit);

// FS 'F' 202: item number (3 digits), type and value of 11 digits; no text follows.
Frame AdjustSoldItemFrame(std::string_view item, const Adjustment& adjustment);
bool AdjustSoldItem(Link& link, std::string_view item, const Adjustment& adjustment);

}  // namespace CmdKR11
