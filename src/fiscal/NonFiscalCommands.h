#pragma once

// The non-fiscal amounts outside the coupon's items: an amount registered in a non-fiscal
// totalizer of an open non-fiscal coupon, and the cash withdrawal and supply.

#include "fiscal/Adjustment.h"
#include "link/Frame.h"
#include "link/Link.h"

#include <string>
#include <string_view>

namespace CmdKR11 {

using toolkr::Adjustment;
using toolkr::Frame;
using toolkr::Link;

inline constexpr int kNonFiscalAmountDigits = 11;

// FS 'F' 220: totalizer code (2), value (11 digits), discount/surcharge type and value (11).
// No end byte follows: the frame has no text.
Frame RegisterNonFiscalFrame(std::string_view totalizer, std::string_view value,
                             const Adjustment& adjustment);
bool RegisterNonFiscal(Link& link, std::string_view totalizer, std::string_view value,
                       const Adjustment& adjustment);

enum class CashMovement { Withdrawal, Supply };

// FS 'F' 227 (withdrawal, "Sangria") or 236 (supply, "Suprimento"): value (11 digits), the
// free text cut to the printer's 619 bytes, 255.
Frame CashMovementFrame(CashMovement movement, std::string_view value, std::string_view text);
bool MoveCash(Link& link, CashMovement movement, std::string_view value, std::string_view text);

}  // namespace CmdKR11
