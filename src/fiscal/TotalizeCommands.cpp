/*
 * Uses code 223 for a non-fiscal document and 206 otherwise. On acceptance it reads the 12-digit
 * subtotal from answer byte 9, using the count that sendAccepted returned.
 */
#include "fiscal/TotalizeCommands.h"

#include "fiscal/FiscalExchange.h"

namespace CmdKR11 {

using namespace toolkr;

Frame TotalizeFrame(const Adjustment& adjustment, bool nonFiscal) {
    Frame frame = Frame::fs('F', nonFiscal ? 223 : 206);
    appendAdjustment(frame, adjustment, kDocumentAmountDigits);
    return frame;
}

bool Totalize(Link& link, const Adjustment& adjustment, bool nonFiscal, std::string& subtotal) {
    const int count = sendAccepted(link, TotalizeFrame(adjustment, nonFiscal));
    if (count == 0) {
        return false;
    }
    subtotal = answerDigits(link, count, 9, kDocumentAmountDigits);
    return true;
}

}  // namespace CmdKR11
