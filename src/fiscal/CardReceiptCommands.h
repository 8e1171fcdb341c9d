#pragma once

// The card receipt ("Comprovante de Crédito e Débito", CCD) linked to a payment of the last
// fiscal coupon: emission, text, closing, the installments' further copies, reprint and
// reversal.

#include "fiscal/OpeningCommands.h"
#include "link/Frame.h"
#include "link/Link.h"

#include <string>
#include <string_view>
#include <vector>

namespace CmdKR11 {

using toolkr::Frame;
using toolkr::Link;

inline constexpr int kCardReceiptAmountDigits = 12;
inline constexpr char kNoBitmap = '0';

struct CardReceipt {
    std::string method;        // linked payment method, two digits
    std::string installments;  // two digits
    std::string coo;           // the fiscal coupon's COO, six digits
    std::string value;         // 12 digits
    ConsumerData consumer;     // all empty: no consumer data
};

// FS 'F' 212: method, installments, COO, value, then the consumer texts each ended by 255.
Frame EmitCardReceiptFrame(const CardReceipt& receipt);
// True when accepted, with the new card receipt's COO (answer bytes 9..14; "" when the answer
// did not carry six digits).
bool EmitCardReceipt(Link& link, const CardReceipt& receipt, std::string& ccdCoo);

// FS 'F' 213 frames of a text: the bitmap prefix (ESC 'B' digit, or three zero bytes for
// kNoBitmap) on the first, the text in pieces that fit the request buffer, each ended by 255.
std::vector<Frame> CardReceiptTextFrames(std::string_view text, char bitmap);
// Sends the frames in order; the first refusal ends the text.
bool PrintCardReceiptText(Link& link, std::string_view text, char bitmap);

// FS 'F' 214.
Frame CloseCardReceiptFrame();
bool CloseCardReceipt(Link& link);

// FS 'F' 215: the next installment's copy, with the consumer texts.
Frame CardReceiptCopyFrame(const ConsumerData& consumer);
bool PrintCardReceiptCopy(Link& link, const ConsumerData& consumer);

// FS 'F' 217.
Frame ReprintCardReceiptFrame();
bool ReprintCardReceipt(Link& link);

// FS 'F' 218: the card receipt's COO (6), the consumer texts. True when accepted, with the
// reversal's COO.
Frame ReverseCardReceiptFrame(std::string_view ccdCoo, const ConsumerData& consumer);
bool ReverseCardReceipt(Link& link, std::string_view ccdCoo, const ConsumerData& consumer,
                        std::string& reversalCoo);

// False with a message naming the field when a consumer text is longer than its field.
bool ConsumerFits(toolkr::Messages& messages, const ConsumerData& consumer);

}  // namespace CmdKR11
