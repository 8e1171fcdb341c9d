#pragma once

// Closing the open document, with a promotional message and bitmap.

#include "link/Frame.h"
#include "link/Link.h"

#include <string_view>

namespace CmdKR11 {

using toolkr::Frame;
using toolkr::Link;

inline constexpr int kNoPromotionalBitmap = 0;

// FS 'F' 210, fiscal coupon: additional coupon "1"/"0", bitmap (ESC 'B' and the digit 1..5,
// or three zero bytes for none), message (cut to 619 bytes), 255.
Frame CloseCouponFrame(bool additionalCoupon, int bitmap, std::string_view message);
// FS 'F' 226, any other document: bitmap and message as above.
Frame CloseDocumentFrame(int bitmap, std::string_view message);

// A bitmap outside 0..5 is refused with a message.
bool CloseCoupon(Link& link, bool additionalCoupon, int bitmap, std::string_view message);
bool CloseDocument(Link& link, int bitmap, std::string_view message);

}  // namespace CmdKR11
