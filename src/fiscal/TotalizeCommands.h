#pragma once

// Totalizing the open document, with a discount or surcharge on the subtotal.

#include "fiscal/Adjustment.h"
#include "link/Frame.h"
#include "link/Link.h"

#include <string>

namespace CmdKR11 {

using toolkr::Adjustment;
using toolkr::Frame;
using toolkr::Link;

inline constexpr int kDocumentAmountDigits = 12;

// FS 'F' 206 / 223: type and value of 12 digits (4 percentage digits and "00000000").
Frame TotalizeFrame(const Adjustment& adjustment, bool nonFiscal);
// True when accepted, with the subtotal's 12 digits (answer bytes 9..20; "" when missing).
bool Totalize(Link& link, const Adjustment& adjustment, bool nonFiscal, std::string& subtotal);

}  // namespace CmdKR11
