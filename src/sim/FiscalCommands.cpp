// FS 'F' and FS 'C' commands of the fiscal coupon: opening a CF or CNF, item sale with the
// settings of the next item, discounts and surcharges, cancellations, totalization, payments
// and their reversal, closing. The coupon lives in SimState; registers 046 and 056 show its
// kind, and the printer's open document and COO counter are shared with its other documents.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/FiscalCoupon.h"
#include "sim/FiscalDocument.h"
#include "sim/FrameFields.h"
#include "sim/SimState.h"

#include <optional>
#include <string>

namespace toolkr::sim {

namespace {

// Width of each payment method name in register 126, so method 3 starts at byte 30.
constexpr std::size_t kNameWidth = 15;
// Width of totals and balances in answers, and of the subtotal adjustment and payment values read
// from frames.
constexpr int kDocumentAmountDigits = 12;

// The printer's open document follows the coupon: registers 046 and 056 hold its kind, and
// the other documents see it open.

// The refusal of an opening while another document is open.
int documentOpenError(const std::string& open) {
    // Any kind not named here gets kCfOpen, including "CF" and a ticket coupon shown as "CFBP".
    if (open == "CNF") {
        return kCnfOpen;
    }
    if (open == "RG") {
        return kReportOpen;
    }
    if (open == "CCD") {
        return kCcdOpen;
    }
    return kCfOpen;
}

bool fiscalOpen(const FiscalDocument& document) {
    // A ticket coupon counts as fiscal, so fiscal-coupon commands, closing with 210 and the card
    // receipt ledger all accept it.
    return document.kind() == FiscalDocument::kFiscal || document.kind() == FiscalDocument::kTicket;
}

// The error for a command of a fiscal coupon (`nonFiscal` false) or of a non-fiscal one when
// the open document is of another kind; 0 when it fits.
int wrongKind(const FiscalDocument& document, bool nonFiscal) {
    // For example, a non-fiscal command while a fiscal coupon is open gets kCnfNotOpen, and a
    // fiscal command with nothing open gets kCfNotOpen.
    if (nonFiscal) {
        return document.kind() == FiscalDocument::kNonFiscal ? kDocumentOk : kCnfNotOpen;
    }
    return fiscalOpen(document) ? kDocumentOk : kCfNotOpen;
}

// Returns the fallback for a short text or a non-digit. So with an empty register 139 an item gets
// 3 quantity decimals and 2 price decimals, the same as the default "32".
int digitAt(const std::string& text, std::size_t index, int fallback) {
    return index < text.size() && text[index] >= '0' && text[index] <= '9' ? text[index] - '0'
                                                                           : fallback;
}

// Tax codes 01..16 need a programmed rate in register 125; 17..28 are the fixed entries.

// Payment methods 01..20 need a name in register 126.
bool methodProgrammed(const SimState& state, std::int64_t method) {
    // Method 2 looks at bytes 15..29. It is programmed only if that slot lies inside the register,
    // does not start with 0xFF and holds a non-space character.
    if (method < 1 || method > 20) {
        return false;
    }
    const std::string& names = state.storedRegister(126);
    const std::size_t at = static_cast<std::size_t>(method - 1) * kNameWidth;
    if (at + kNameWidth > names.size() || names[at] == '\xFF') {
        return false;
    }
    return names.substr(at, kNameWidth).find_first_not_of(' ') != std::string::npos;
}

Bytes answer(const Request& request, int error, std::string_view values = {}) {
    // Values are appended only on success, and any error answers just the code and the error.
    return fsAnswer(request.code, error, error == kDocumentOk ? values : std::string_view{});
}

// The three ended texts are read only to check the frame's form and their content is not kept. A
// COO is issued only after the open succeeds, and its six digits are the answer.
Bytes openDocument(SimState& state, const Request& request, char kind) {
    Fields fields(request);
    fields.endedText();
    fields.endedText();
    fields.endedText();
    if (!fields.complete()) {
        return answer(request, kErrorParameter);
    }
    // Any open document of the printer, not only this coupon, blocks the opening and is named in
    // the refusal.
    if (!state.openDocument().empty()) {
        return answer(request, documentOpenError(state.openDocument()));
    }
    const int error = state.fiscalDocument().open(kind);
    if (error != kDocumentOk) {
        return answer(request, error);
    }
    showKind(state);
    const int coo = state.issueDocument(kind == FiscalDocument::kFiscal ? kMfdKindFiscalCoupon
                                                                        : kMfdKindNonFiscalCoupon);
    return answer(request, kDocumentOk, digits(coo, 6));
}

// Fields come in frame order: a 2-digit tax code, a 7-digit quantity, an 8-digit price, an
// 11-digit adjustment, a size of "13" or "00", a 14-character code, a 3-character unit and the
// ended description. A malformed frame gets kErrorParameter before the open document is checked.
Bytes sellItem(SimState& state, const Request& request) {
    FiscalDocument& document = state.fiscalDocument();
    Fields fields(request);
    const auto tax = fields.number(2);
    const auto quantity = fields.number(7);
    const auto price = fields.number(8);
    const auto itemAdjustment = adjustment(fields, 11);
    const std::string size = fields.text(2);
    DocumentItem item;
    item.code = fields.text(14);
    item.unit = fields.text(3);
    item.description = fields.endedText();
    if (!fields.complete() || !tax || !quantity || !price || !itemAdjustment ||
        (size != "13" && size != "00")) {
        return answer(request, kErrorParameter);
    }
    if (const int error = wrongKind(document, false)) {
        return answer(request, error);
    }
    // A ticket coupon passes the kind check but refuses this sale with its own error.
    if (document.kind() == FiscalDocument::kTicket) {
        return answer(request, kTicketNotGeneric);
    }
    if (const int error = taxCodeError(state, *tax)) {
        return answer(request, error);
    }
    const std::string& decimals = state.storedRegister(139);
    item.taxCode = digits(*tax, 2);
    item.quantity = *quantity;
    // Since FS 'C' 217 only stores 2..5, a 0 here means no setting was given, and the first digit
    // of register 139 applies instead.
    item.quantityDecimals = document.next.quantityDecimals != 0 ? document.next.quantityDecimals
                                                                : digitAt(decimals, 0, 3);
    item.unitPrice = *price;
    item.priceDecimals = digitAt(decimals, 1, 2);
    // Only 'A' from FS 'C' 219 sets rounding, while 'T' or no setting leaves it off.
    item.rounded = document.next.calculation == 'A';
    return answer(request, document.sell(std::move(item), *itemAdjustment));
}

// FS 'C' 215, 219 and 217: the next item's legend, calculation and quantity decimals.
Bytes nextItemSetting(SimState& state, const Request& request) {
    // Each setting takes exactly one character. 215 accepts only "1", 219 accepts "A" or "T" with
    // its own error, and 217 accepts digits 2..5. None of them checks the open document, so they
    // may come before a coupon opens.
    FiscalDocument::NextItem& next = state.fiscalDocument().next;
    const std::string_view value = request.paramText();
    if (value.size() != 1) {
        return answer(request, kErrorParameter);
    }
    switch (request.code) {
        case 215:
            if (value != "1") {
                return answer(request, kErrorParameter);
            }
            next.legend = true;
            break;
        case 219:
            if (value != "A" && value != "T") {
                return answer(request, kErrorCalculationKind);
            }
            next.calculation = value[0];
            break;
        default:
            if (value[0] < '2' || value[0] > '5') {
                return answer(request, kErrorQuantityDecimals);
            }
            next.quantityDecimals = value[0] - '0';
            break;
    }
    return answer(request, kDocumentOk);
}

Bytes adjustSoldItem(SimState& state, const Request& request) {
    Fields fields(request);
    const auto item = fields.number(3);
    const auto itemAdjustment = adjustment(fields, 11);
    if (!fields.complete() || !item || !itemAdjustment) {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (const int error = wrongKind(document, false)) {
        return answer(request, error);
    }
    return answer(request, document.adjustItem(static_cast<int>(*item), *itemAdjustment));
}

// Cancel item (203 / 221), its part (204) or its discount or surcharge (205 / 222).
Bytes cancelInItem(SimState& state, const Request& request) {
    Fields fields(request);
    const auto item = fields.number(3);
    // Only 204 carries a quantity, and the others take 0 so the shared check below passes.
    const auto quantity = request.code == 204 ? fields.number(7) : std::optional<std::int64_t>(0);
    if (!fields.complete() || !item || !quantity) {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    // 221 and 222 need a non-fiscal coupon open, while 203, 204 and 205 need a fiscal one.
    const bool nonFiscal = request.code == 221 || request.code == 222;
    if (const int error = wrongKind(document, nonFiscal)) {
        return answer(request, error);
    }
    const int number = static_cast<int>(*item);
    switch (request.code) {
        case 204:
            return answer(request, document.cancelItemPart(number, *quantity));
        case 205:
        case 222:
            return answer(request, document.cancelItemAdjustment(number));
        // Reached by 203 and 221, which cancel the whole item.
        default:
            return answer(request, document.cancelItem(number));
    }
}

Bytes cancelSubtotalAdjustment(SimState& state, const Request& request) {
    const std::string_view which = request.paramText();
    // Only "0" or "1" is accepted, and "1" passes true to the document. 224 is the non-fiscal
    // coupon's command and 208 the fiscal one's.
    if (which != "0" && which != "1") {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (const int error = wrongKind(document, request.code == 224)) {
        return answer(request, error);
    }
    return answer(request, document.cancelSubtotalAdjustment(which == "1"));
}

Bytes cancelDocument(SimState& state, const Request& request) {
    // Any parameter byte at all is refused.
    if (!request.params.empty()) {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (const int error = wrongKind(document, request.code == 229)) {
        return answer(request, error);
    }
    document.cancel();
    // Once cancelled, the registers and open-document name follow the document's new kind before
    // printing starts.
    showKind(state);
    state.startPrinting();
    return answer(request, kDocumentOk);
}

Bytes totalize(SimState& state, const Request& request) {
    Fields fields(request);
    const auto subtotalAdjustment = adjustment(fields, kDocumentAmountDigits);
    if (!fields.complete() || !subtotalAdjustment) {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (const int error = wrongKind(document, request.code == 223)) {
        return answer(request, error);
    }
    std::int64_t total = 0;
    const int error = document.totalize(*subtotalAdjustment, total);
    // answer() drops the total when totalize fails.
    return answer(request, error, digits(total, kDocumentAmountDigits));
}

Bytes pay(SimState& state, const Request& request) {
    Fields fields(request);
    const auto method = fields.number(2);
    const auto value = fields.number(kDocumentAmountDigits);
    fields.endedText();
    if (!fields.complete() || !method || !value) {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (const int error = wrongKind(document, request.code == 225)) {
        return answer(request, error);
    }
    // The method is checked after the kind, so a bad method with the wrong document open reports
    // the kind error.
    if (!methodProgrammed(state, *method)) {
        return answer(request, kMethodNotProgrammed);
    }
    std::int64_t balance = 0;
    const int error = document.pay(static_cast<int>(*method), *value, balance);
    // The answer is a sign byte followed by the balance in twelve digits, so a balance of 0
    // answers "+000000000000".
    return answer(request, error,
                  (balance < 0 ? "-" : "+") + digits(balance, kDocumentAmountDigits));
}

Bytes reversePayment(SimState& state, const Request& request) {
    Fields fields(request);
    const auto cancelled = fields.number(2);
    const auto replacement = fields.number(2);
    const auto value = fields.number(kDocumentAmountDigits);
    fields.endedText();
    if (!fields.complete() || !cancelled || !replacement || !value) {
        return answer(request, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    // Any open document may reverse a payment. Only the replacement method is checked against
    // register 126, and the cancelled one is left to the document.
    if (document.kind() == FiscalDocument::kNone) {
        return answer(request, kCfNotOpen);
    }
    if (!methodProgrammed(state, *replacement)) {
        return answer(request, kMethodNotProgrammed);
    }
    return answer(request, document.reversePayment(static_cast<int>(*cancelled),
                                                   static_cast<int>(*replacement), *value));
}

// Three zero bytes for no bitmap, or ESC 'B' and a digit 1..5.
bool bitmapValid(const std::string& bitmap) {
    // Three zero bytes or ESC 'B' '3' are valid, while ESC 'B' '6' or a two-byte field fail.
    return bitmap == std::string(3, '\0') ||
           (bitmap.size() == 3 && bitmap[0] == kEsc && bitmap[1] == 'B' && bitmap[2] >= '1' &&
            bitmap[2] <= '5');
}

Bytes closeDocument(SimState& state, const Request& request) {
    Fields fields(request);
    // 210 closes a fiscal or ticket coupon and reads a one-character additional flag. 226 closes
    // only a non-fiscal coupon and takes "0" without reading that field.
    const bool coupon = request.code == 210;
    const std::string additional = coupon ? fields.text(1) : "0";
    const std::string bitmap = fields.text(3);
    fields.endedText();
    if (!fields.complete() || (additional != "0" && additional != "1")) {
        return answer(request, kErrorParameter);
    }
    if (!bitmapValid(bitmap)) {
        return answer(request, kBitmapIndex);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (coupon && !fiscalOpen(document)) {
        return answer(request, kCfNotOpen);
    }
    if (!coupon && document.kind() == FiscalDocument::kNone) {
        return answer(request, kCnfNotOpen);
    }
    // A non-fiscal close while a fiscal coupon is open is refused as kCfOpen.
    if (!coupon && fiscalOpen(document)) {
        return answer(request, kCfOpen);
    }
    const bool fiscal = fiscalOpen(document);
    // Payments are taken before finish() so the card receipt ledger gets what this coupon paid,
    // whatever finish() leaves behind.
    const auto payments = document.payments();
    const int error = document.finish();
    if (error == kDocumentOk) {
        // A fiscal coupon takes the printer's last COO: no other document opens meanwhile.
        if (fiscal) {
            // couponClosed forgets the earlier coupon's receipts by method and makes this COO the
            // last linked one.
            state.cardReceipts().couponClosed(state.lastCoo(), payments);
        }
        showKind(state);
        state.startPrinting();
    }
    return answer(request, error);
}

}  // namespace

// Writes the kind's character to registers 046 and 056 and names the open document. With no
// document open the name is empty, which the other documents' checks read as none open.
void showKind(SimState& state) {
    const char kind = state.fiscalDocument().kind();
    state.setRegister(46, std::string(1, kind));
    state.setRegister(56, std::string(1, kind));
    state.setOpenDocument(kind == FiscalDocument::kFiscal      ? "CF"
                          : kind == FiscalDocument::kNonFiscal ? "CNF"
                          : kind == FiscalDocument::kTicket    ? "CFBP"
                                                               : "");
}

int taxCodeError(const SimState& state, std::int64_t code) {
    if (code >= 17 && code <= 28) {
        return kDocumentOk;
    }
    // After 17..28 are accepted, this refuses 0, negative codes and anything above 28.
    if (code < 1 || code > 16) {
        return kErrorParameter;
    }
    const std::string& rates = state.storedRegister(125);
    // Codes 1..16 check byte 1 of their five-byte slot, so code 3 checks byte 11. The default
    // table programs codes 1..5, and from code 6 on the slot is 0xFF, giving kRateNotProgrammed.
    const std::size_t rate = static_cast<std::size_t>(code - 1) * 5 + 1;
    return rate < rates.size() && rates[rate] != '\xFF' ? kDocumentOk : kRateNotProgrammed;
}

// Each pair of codes shares one handler, which tells the fiscal and non-fiscal variant apart by
// request.code.
void installFiscalCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'F', 200, [](SimState& state, const Request& request) {
        return openDocument(state, request, FiscalDocument::kFiscal);
    });
    commands.registerHandler(kFs, 'F', 219, [](SimState& state, const Request& request) {
        return openDocument(state, request, FiscalDocument::kNonFiscal);
    });
    // These register under 'C', so FS 'C' 219 (calculation) and FS 'F' 219 (non-fiscal opening)
    // are separate keys.
    for (const int code : {215, 217, 219}) {
        commands.registerHandler(kFs, 'C', code, nextItemSetting);
    }
    commands.registerHandler(kFs, 'F', 201, sellItem);
    commands.registerHandler(kFs, 'F', 202, adjustSoldItem);
    for (const int code : {203, 204, 205, 221, 222}) {
        commands.registerHandler(kFs, 'F', code, cancelInItem);
    }
    for (const int code : {208, 224}) {
        commands.registerHandler(kFs, 'F', code, cancelSubtotalAdjustment);
    }
    for (const int code : {211, 229}) {
        commands.registerHandler(kFs, 'F', code, cancelDocument);
    }
    for (const int code : {206, 223}) {
        commands.registerHandler(kFs, 'F', code, totalize);
    }
    for (const int code : {209, 225}) {
        commands.registerHandler(kFs, 'F', code, pay);
    }
    commands.registerHandler(kFs, 'F', 228, reversePayment);
    for (const int code : {210, 226}) {
        commands.registerHandler(kFs, 'F', code, closeDocument);
    }
}

}  // namespace toolkr::sim
