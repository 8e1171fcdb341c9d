/*
 * Builds the FS 'F' frames that cancel an item, part of an item, an adjustment or the open
 * document, and sends each through sendAccepted.
 */
#include "fiscal/CancelCommands.h"

#include "fiscal/FiscalExchange.h"

namespace CmdKR11 {

using namespace toolkr;

namespace {

// Picks the code of the open document's kind, e.g. 203 for a fiscal item cancel and 221 for a
// non-fiscal one.
std::uint8_t code(bool nonFiscal, std::uint8_t fiscalCode, std::uint8_t nonFiscalCode) {
    return nonFiscal ? nonFiscalCode : fiscalCode;
}

}  // namespace

Frame CancelItemFrame(std::string_view item, bool nonFiscal) {
    return Frame::fs('F', code(nonFiscal, 203, 221)).digits(item, 3);
}

// Each send wrapper turns sendAccepted's result into a bool, where any nonzero value counts as
// accepted.
bool CancelItem(Link& link, std::string_view item, bool nonFiscal) {
    return sendAccepted(link, CancelItemFrame(item, nonFiscal)) != 0;
}

// Has no non-fiscal code, so it takes no nonFiscal flag; the quantity field is seven digits wide.
Frame CancelItemPartFrame(std::string_view item, std::string_view quantity) {
    return Frame::fs('F', 204).digits(item, 3).digits(quantity, 7);
}

bool CancelItemPart(Link& link, std::string_view item, std::string_view quantity) {
    return sendAccepted(link, CancelItemPartFrame(item, quantity)) != 0;
}

Frame CancelItemAdjustmentFrame(std::string_view item, bool nonFiscal) {
    return Frame::fs('F', code(nonFiscal, 205, 222)).digits(item, 3);
}

bool CancelItemAdjustment(Link& link, std::string_view item, bool nonFiscal) {
    return sendAccepted(link, CancelItemAdjustmentFrame(item, nonFiscal)) != 0;
}

// The single flag byte picks the adjustment: '1' cancels the surcharge, '0' the discount.
Frame CancelSubtotalAdjustmentFrame(bool surcharge, bool nonFiscal) {
    return Frame::fs('F', code(nonFiscal, 208, 224)).byte(surcharge ? '1' : '0');
}

bool CancelSubtotalAdjustment(Link& link, bool surcharge, bool nonFiscal) {
    return sendAccepted(link, CancelSubtotalAdjustmentFrame(surcharge, nonFiscal)) != 0;
}

Frame CancelDocumentFrame(bool nonFiscal) {
    return Frame::fs('F', code(nonFiscal, 211, 229));
}

bool CancelDocument(Link& link, bool nonFiscal) {
    return sendAccepted(link, CancelDocumentFrame(nonFiscal)) != 0;
}

}  // namespace CmdKR11
