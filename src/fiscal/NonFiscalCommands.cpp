/*
 * Builds and sends the frames for an amount in a non-fiscal totalizer and for a cash withdrawal or
 * supply. Each send function wraps its frame builder, and a non-zero count from sendAccepted means
 * the printer accepted the frame.
 */
#include "fiscal/NonFiscalCommands.h"

#include "fiscal/DocumentCommandCodes.h"
#include "fiscal/FiscalExchange.h"
#include "fiscal/PrinterText.h"

namespace CmdKR11 {

using namespace toolkr;

Frame RegisterNonFiscalFrame(std::string_view totalizer, std::string_view value,
                             const Adjustment& adjustment) {
    Frame frame = Frame::fs('F', Code::kRegisterNonFiscal);
    frame.digits(totalizer, 2).digits(value, kNonFiscalAmountDigits);
    // The adjustment's value uses the same 11-digit width as the amount.
    appendAdjustment(frame, adjustment, kNonFiscalAmountDigits);
    return frame;
}

bool RegisterNonFiscal(Link& link, std::string_view totalizer, std::string_view value,
                       const Adjustment& adjustment) {
    return sendAccepted(link, RegisterNonFiscalFrame(totalizer, value, adjustment)) != 0;
}

Frame CashMovementFrame(CashMovement movement, std::string_view value, std::string_view text) {
    // The free text is cut to kDocumentTextLimit bytes before it goes into the frame, so a longer
    // text is shortened rather than refused.
    return Frame::fs('F', movement == CashMovement::Withdrawal ? Code::kWithdrawal : Code::kSupply)
        .digits(value, kNonFiscalAmountDigits)
        .endedText(text.substr(0, kDocumentTextLimit));
}

bool MoveCash(Link& link, CashMovement movement, std::string_view value, std::string_view text) {
    return sendAccepted(link, CashMovementFrame(movement, value, text)) != 0;
}

}  // namespace CmdKR11
