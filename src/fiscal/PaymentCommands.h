#pragma once

// Payments of the totalized document and the reversal of a payment.

#include "link/Frame.h"
#include "link/Link.h"

#include <string>
#include <string_view>

namespace CmdKR11 {

using toolkr::Frame;
using toolkr::Link;

inline constexpr std::size_t kPaymentTextLength = 48;

// What the document still owes after a payment: the sign ('+' or '-') and 12 digits.
struct Balance {
    char sign = '+';
    std::string digits;  // "" when the answer did not carry them
};

// FS 'F' 209 / 225: method code (2), value (12 digits), additional text, 255.
Frame PayFrame(std::string_view method, std::string_view value, std::string_view text,
               bool nonFiscal);
// An additional text beyond 48 characters is refused with a message.
bool Pay(Link& link, std::string_view method, std::string_view value, std::string_view text,
         bool nonFiscal, Balance& balance);

// FS 'F' 228: code of the method to cancel, code of the new method, value (12 digits), free
// text (cut to 619 bytes), 255.
Frame ReversePaymentFrame(std::string_view cancelled, std::string_view replacement,
                          std::string_view value, std::string_view text);
bool ReversePayment(Link& link, std::string_view cancelled, std::string_view replacement,
                    std::string_view value, std::string_view text);

}  // namespace CmdKR11
