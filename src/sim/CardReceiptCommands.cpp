// FS 'F' 212..218: the card receipt ("Comprovante de Crédito e Débito") of a payment of the
// last fiscal coupon, its text, closing, the installments' copies, reprint and reversal. The
// receipt opens as the printer's document "CCD"; what was emitted is in SimState's ledger.

#include "protocol/FrameCodec.h"
#include "sim/Answer.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/DocumentRefusals.h"
#include "sim/FrameFields.h"

#include <algorithm>

namespace toolkr::sim {

namespace {

// The openDocument name that text and close require.
const char* const kCardReceipt = "CCD";
constexpr int kMaxInstallments = 24;
constexpr int kAmountDigits = 12;
// Register 126 holds the method names, kNameWidth bytes each. The first two characters of register
// 133 hold the count of non-linked methods.
constexpr int kMethodNamesRegister = 126;
constexpr int kNonLinkedCountRegister = 133;
constexpr std::size_t kNameWidth = 15;

// A method after register 133's count of non-linked methods, with a name: it admits card
// receipts.
bool linkedMethod(const SimState& state, std::int64_t method) {
    const std::string& count = state.storedRegister(kNonLinkedCountRegister);
    // A short or non-digit count reads as 0, so every named method from 1 to 20 then admits
    // receipts.
    const int nonLinked = count.size() >= 2 && std::isdigit(static_cast<unsigned char>(count[0])) &&
                                  std::isdigit(static_cast<unsigned char>(count[1]))
                              ? (count[0] - '0') * 10 + (count[1] - '0')
                              : 0;
    const std::string& names = state.storedRegister(kMethodNamesRegister);
    // Method 1's name starts at offset 0 and method 3's at 30. A slot whose first byte is 0xFF has
    // no name. Example: a count of "05" makes methods 6..20 linked, if named.
    const std::size_t at = static_cast<std::size_t>(method - 1) * kNameWidth;
    return method > nonLinked && method <= 20 && at + kNameWidth <= names.size() &&
           names[at] != '\xFF';
}

// Opens the printer's card receipt document with a new COO, answered.
Bytes openWithCoo(SimState& state, const Request& request, int& coo) {
    // Recording the new COO as lastLinkedCoo keeps emitReceipt's check passing for a further
    // receipt of the same coupon, as long as no other document takes a COO in between.
    coo = state.issueDocument(kMfdKindCardReceipt);
    state.cardReceipts().lastLinkedCoo = coo;
    state.setOpenDocument(kCardReceipt);
    state.startPrinting();
    // The answer returns the new COO as six digits.
    return fsAnswer(request.code, kDocumentOk, digits(coo, 6));
}

// The three consumer texts, each ended by 255.
void consumerTexts(Fields& fields) {
    // Fields reads in order, so these three texts must be read after any numbers that precede
    // them.
    fields.endedText();
    fields.endedText();
    fields.endedText();
}

// Refusals of a command that opens a document: another one open, no paper.
int openingError(const SimState& state) {
    if (const int error = openDocumentError(state.openDocument())) {
        return error;
    }
    return paperError(state);
}

// Checks run in this order: fields, opening, coupon, COO, method, payment, installments,
// duplicate, value. Example: 25 installments for a paid, linked method gets kInstallmentsOver24.
Bytes emitReceipt(SimState& state, const Request& request) {
    Fields fields(request);
    const auto method = fields.number(2);
    const auto installments = fields.number(2);
    const auto coo = fields.number(6);
    const auto value = fields.number(kAmountDigits);
    consumerTexts(fields);
    // Zero installments is a parameter error, refused before any state is looked at.
    if (!fields.complete() || !method || !installments || !coo || !value || *installments == 0) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (const int error = openingError(state)) {
        return fsAnswer(request.code, error);
    }
    CardReceiptLedger& ledger = state.cardReceipts();
    // A couponCoo of 0 means no coupon is recorded. A lastCoo that differs means another document
    // took a COO after it.
    if (ledger.couponCoo == 0 || state.lastCoo() != ledger.lastLinkedCoo) {
        return fsAnswer(request.code, kNotAfterCoupon);
    }
    if (*coo != ledger.couponCoo) {
        return fsAnswer(request.code, kCooMismatch);
    }
    if (!linkedMethod(state, *method)) {
        return fsAnswer(request.code, kPaymentWithoutReceipt);
    }
    const int methodNumber = static_cast<int>(*method);
    const auto paid = ledger.couponPayments.find(methodNumber);
    if (paid == ledger.couponPayments.end() || paid->second <= 0) {
        return fsAnswer(request.code, kPaymentUnknown);
    }
    if (*installments > kMaxInstallments) {
        return fsAnswer(request.code, kInstallmentsOver24);
    }
    // One receipt per method per coupon. The method is inserted only after every check has passed.
    if (ledger.methodsWithReceipt.contains(methodNumber)) {
        return fsAnswer(request.code, kReceiptForPayment);
    }
    if (*value == 0) {
        return fsAnswer(request.code, kOperationValueZero);
    }
    ledger.methodsWithReceipt.insert(methodNumber);
    int receiptCoo = 0;
    Bytes answer = openWithCoo(state, request, receiptCoo);
    // Kept for copy, reprint and reverse, which work from this list.
    ledger.receipts.push_back({receiptCoo, methodNumber, static_cast<int>(*installments)});
    return answer;
}

// Three prefix bytes (zeros, or ESC 'B' and a bitmap 1..5), the text, 255.
Bytes text(SimState& state, const Request& request) {
    Fields fields(request);
    const std::string prefix = fields.text(3);
    fields.endedText();
    if (!fields.complete()) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (state.openDocument() != kCardReceipt) {
        return fsAnswer(request.code, kCcdNotOpen);
    }
    // Three zero bytes mean no bitmap, and ESC 'B' '1'..'5' selects one. Anything else gets
    // kBitmapIndex.
    const bool noBitmap = prefix == std::string(3, '\0');
    const bool bitmap =
        prefix[0] == kEsc && prefix[1] == 'B' && prefix[2] >= '1' && prefix[2] <= '5';
    if (!noBitmap && !bitmap) {
        return fsAnswer(request.code, kBitmapIndex);
    }
    if (const int error = paperError(state)) {
        return fsAnswer(request.code, error);
    }
    state.startPrinting();
    return fsAnswer(request.code);
}

// Takes no parameters. Clearing the open document lets the next opening command pass openingError.
Bytes close(SimState& state, const Request& request) {
    if (!request.params.empty()) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (state.openDocument() != kCardReceipt) {
        return fsAnswer(request.code, kCcdNotOpen);
    }
    state.setOpenDocument({});
    state.startPrinting();
    return fsAnswer(request.code);
}

// The last card receipt emitted, when it still stands.
CardReceiptRecord* lastReceipt(SimState& state) {
    auto& receipts = state.cardReceipts().receipts;
    // Only the latest receipt counts. Once it is reversed, copy and reprint get kCopyUnavailable.
    if (receipts.empty() || receipts.back().reversed) {
        return nullptr;
    }
    return &receipts.back();
}

Bytes copy(SimState& state, const Request& request) {
    Fields fields(request);
    consumerTexts(fields);
    if (!fields.complete()) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (const int error = openingError(state)) {
        return fsAnswer(request.code, error);
    }
    CardReceiptRecord* receipt = lastReceipt(state);
    // A single-installment receipt has no copies. n installments allow n − 1 copies: with 3, the
    // third request gets kAllInstallments.
    if (receipt == nullptr || receipt->installments <= 1) {
        return fsAnswer(request.code, kCopyUnavailable);
    }
    if (receipt->copies >= receipt->installments - 1) {
        return fsAnswer(request.code, kAllInstallments);
    }
    ++receipt->copies;
    // Reopens the card receipt document without a new COO, so text and close then apply to it.
    state.setOpenDocument(kCardReceipt);
    state.startPrinting();
    return fsAnswer(request.code);
}

Bytes reprint(SimState& state, const Request& request) {
    if (!request.params.empty()) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (const int error = openingError(state)) {
        return fsAnswer(request.code, error);
    }
    CardReceiptRecord* receipt = lastReceipt(state);
    if (receipt == nullptr) {
        return fsAnswer(request.code, kCopyUnavailable);
    }
    // Each receipt can be reprinted once.
    if (receipt->reprinted) {
        return fsAnswer(request.code, kAlreadyReprinted);
    }
    receipt->reprinted = true;
    state.startPrinting();
    return fsAnswer(request.code);
}

Bytes reverse(SimState& state, const Request& request) {
    Fields fields(request);
    const auto coo = fields.number(6);
    consumerTexts(fields);
    if (!fields.complete() || !coo) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (const int error = openingError(state)) {
        return fsAnswer(request.code, error);
    }
    auto& receipts = state.cardReceipts().receipts;
    // Searches every receipt, not only the last, for the first unreversed one with the given COO.
    const auto found = std::find_if(receipts.begin(), receipts.end(), [&](const auto& receipt) {
        return receipt.coo == *coo && !receipt.reversed;
    });
    if (found == receipts.end()) {
        return fsAnswer(request.code, kReceiptNotFound);
    }
    // When this was the latest receipt, marking it reversed makes lastReceipt return null, which
    // blocks further copies and reprints. The reversal then opens its own document with a new COO.
    found->reversed = true;
    int reversalCoo = 0;
    return openWithCoo(state, request, reversalCoo);
}

}  // namespace

// Each handler is keyed by the prefix byte, the letter and the command number.
void installCardReceiptCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'F', 212, emitReceipt);
    commands.registerHandler(kFs, 'F', 213, text);
    commands.registerHandler(kFs, 'F', 214, close);
    commands.registerHandler(kFs, 'F', 215, copy);
    commands.registerHandler(kFs, 'F', 217, reprint);
    commands.registerHandler(kFs, 'F', 218, reverse);
}

}  // namespace toolkr::sim
