#pragma once

// Opening a fiscal coupon (CF) or a non-fiscal coupon (CNF), with or without consumer data.

#include "link/Frame.h"
#include "link/Link.h"

#include <string>

namespace CmdKR11 {

using toolkr::Frame;
using toolkr::Link;

enum class OpeningMode : int { FiscalCoupon = 1, NonFiscalCoupon = 2 };

// Windows-1252 texts, sent at their length; all three empty when no consumer is named.
struct ConsumerData {
    std::string cpfCnpj;
    std::string name;
    std::string address;
};
inline constexpr std::size_t kCpfCnpjLength = 20;
inline constexpr std::size_t kConsumerNameLength = 30;
inline constexpr std::size_t kConsumerAddressLength = 79;

// FS 'F' 200 (CF) or 219 (CNF): CPF/CNPJ, name and address, each ended by 255.
Frame OpenCouponFrame(OpeningMode mode, const ConsumerData& consumer);

// Sends the opening. True when the printer accepted it, with the coupon's COO (answer bytes
// 9..14; "" when the answer did not carry six digits). Consumer data longer than their fields
// are refused with a message and nothing is sent.
bool OpenCoupon(Link& link, OpeningMode mode, const ConsumerData& consumer, std::string& coo);

}  // namespace CmdKR11
