/*
 * Builds the closing frames: 210 for a fiscal coupon and 226 for any other document. Both share a
 * bitmap and message tail. The senders check the bitmap's range before building, so a bad bitmap
 * sends nothing.
 */
#include "fiscal/ClosingCommands.h"

#include "fiscal/FiscalExchange.h"
#include "fiscal/PrinterText.h"
#include "platform/Messages.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {

constexpr int kLastBitmap = 5;

void appendBitmapAndMessage(Frame& frame, int bitmap, std::string_view message) {
    if (bitmap == kNoPromotionalBitmap) {
        frame.byte(0).byte(0).byte(0);
    } else {
        frame.byte(kEsc).byte('B').number(static_cast<std::uint64_t>(bitmap), 1);
    }
    // The cut counts bytes of the already encoded message, not characters.
    frame.endedText(message.substr(0, kDocumentTextLimit));
}

bool bitmapValid(Link& link, int bitmap) {
    // Accepts 0 (none) through kLastBitmap; for 7 the message is "Bitmap promocional 7 inválido:
    // use de 1 a 5."
    if (bitmap >= kNoPromotionalBitmap && bitmap <= kLastBitmap) {
        return true;
    }
    link.messages().error(QStringLiteral("Bitmap promocional %1 inválido: use de 1 a %2.")
                              .arg(bitmap)
                              .arg(kLastBitmap));
    return false;
}

}  // namespace

Frame CloseCouponFrame(bool additionalCoupon, int bitmap, std::string_view message) {
    Frame frame = Frame::fs('F', 210);
    // The flag goes as the ASCII character, not as a byte value of 0 or 1.
    frame.byte(additionalCoupon ? '1' : '0');
    appendBitmapAndMessage(frame, bitmap, message);
    return frame;
}

Frame CloseDocumentFrame(int bitmap, std::string_view message) {
    Frame frame = Frame::fs('F', 226);
    appendBitmapAndMessage(frame, bitmap, message);
    return frame;
}

bool CloseCoupon(Link& link, bool additionalCoupon, int bitmap, std::string_view message) {
    return bitmapValid(link, bitmap) &&
           sendAccepted(link, CloseCouponFrame(additionalCoupon, bitmap, message)) != 0;
}

bool CloseDocument(Link& link, int bitmap, std::string_view message) {
    return bitmapValid(link, bitmap) &&
           sendAccepted(link, CloseDocumentFrame(bitmap, message)) != 0;
}

}  // namespace CmdKR11
