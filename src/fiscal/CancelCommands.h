#pragma once

// Cancellations inside the open document. Where a non-fiscal code exists, `nonFiscal` (the
// open document is a non-fiscal coupon) selects it.

#include "link/Frame.h"
#include "link/Link.h"

#include <string_view>

namespace CmdKR11 {

using toolkr::Frame;
using toolkr::Link;

// FS 'F' 203 / 221: item number (3 digits).
Frame CancelItemFrame(std::string_view item, bool nonFiscal);
bool CancelItem(Link& link, std::string_view item, bool nonFiscal);

// FS 'F' 204: item number and the quantity to cancel (7 digits). Fiscal coupons only.
Frame CancelItemPartFrame(std::string_view item, std::string_view quantity);
bool CancelItemPart(Link& link, std::string_view item, std::string_view quantity);

// FS 'F' 205 / 222: the discount or surcharge of an item.
Frame CancelItemAdjustmentFrame(std::string_view item, bool nonFiscal);
bool CancelItemAdjustment(Link& link, std::string_view item, bool nonFiscal);

// FS 'F' 208 / 224: "1" the surcharge, "0" the discount on the subtotal.
Frame CancelSubtotalAdjustmentFrame(bool surcharge, bool nonFiscal);
bool CancelSubtotalAdjustment(Link& link, bool surcharge, bool nonFiscal);

// FS 'F' 211 / 229: the whole document.
Frame CancelDocumentFrame(bool nonFiscal);
bool CancelDocument(Link& link, bool nonFiscal);

}  // namespace CmdKR11
