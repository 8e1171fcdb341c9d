// FS 'F' 239, 237 and 238: the passenger-ticket coupon (CFBP) - the state its trips start in,
// its opening with the trip and the passenger, and its items. It is totalized, paid, cancelled
// and closed as a fiscal coupon; registers 046 and 056 show "5" while it is open.

#include "protocol/FrameCodec.h"
#include "sim/Answer.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/DocumentRefusals.h"
#include "sim/FiscalCoupon.h"
#include "sim/FrameFields.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>

namespace toolkr::sim {

namespace {

constexpr std::array<std::string_view, 27> kStates = {
    "AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MS", "MT", "MG", "PA",
    "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
constexpr int kPrinterStateRegister = 143;
constexpr int kDecimalsRegister = 139;
constexpr char kInterstate = '1';
constexpr char kIntercity = '2';

bool knownState(std::string_view state) {
    return std::find(kStates.begin(), kStates.end(), state) != kStates.end();
}

// ddmmyyyyhhmmss of a moment that exists.
bool realMoment(const std::string& digits) {
    // The digit test comes first so that std::stoi below never meets a non-digit. QDate and QTime
    // then reject impossible values such as 29 February 2023 or hour 24.
    if (digits.size() != 14 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // at(4, 4) is the year, at(2, 2) the month and at(0, 2) the day; at(8, 2), at(10, 2) and
    // at(12, 2) are hour, minute and second.
    const auto at = [&](std::size_t from, std::size_t count) {
        return std::stoi(digits.substr(from, count));
    };
    return QDate(at(4, 4), at(2, 2), at(0, 2)).isValid() &&
           QTime(at(8, 2), at(10, 2), at(12, 2)).isValid();
}

// F 239 stores the origin state that a later F 237 compares with the destination. An unknown state
// is refused and leaves any stored origin unchanged.
Bytes originState(SimState& state, const Request& request) {
    const std::string_view given = request.paramText();
    if (!knownState(given)) {
        return fsAnswer(request.code, kStateInvalid);
    }
    state.ticketOriginState() = std::string(given);
    return fsAnswer(request.code);
}

Bytes openTicket(SimState& state, const Request& request) {
    // Fields are read in their fixed order and widths. The unnamed ones are only consumed, but all
    // must be present or the command fails with kErrorParameter before any other check.
    Fields fields(request);
    fields.text(34);  // origin
    fields.text(34);  // destination
    const std::string destinationState = fields.text(2);
    fields.text(39);  // route
    fields.text(48);  // carrier
    fields.text(4);   // platform
    fields.text(3);   // seat
    const std::string mode = fields.text(1);
    const std::string category = fields.text(1);
    const std::string boarding = fields.text(14);
    fields.endedText();
    fields.endedText();
    fields.endedText();
    if (!fields.complete()) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (const int error = openDocumentError(state.openDocument())) {
        return fsAnswer(request.code, error);
    }
    // Mode and category are one-character strings compared as text, so only "1", "2" and "3" pass;
    // an empty field sorts below "1" and is refused.
    if (mode < "1" || mode > "3") {
        return fsAnswer(request.code, kTicketMode);
    }
    if (category < "1" || category > "3") {
        return fsAnswer(request.code, kTicketCategory);
    }
    if (!knownState(destinationState)) {
        return fsAnswer(request.code, kStateInvalid);
    }
    // With no origin given through F 239, the first two characters of register 143 stand in as the
    // printer's own state.
    const std::string origin = state.ticketOriginState().empty()
                                   ? state.storedRegister(kPrinterStateRegister).substr(0, 2)
                                   : state.ticketOriginState();
    // Category 1 needs different origin and destination states, and category 2 needs the same one;
    // category 3 has no rule. For example, origin SP, destination SP and category 1 gives
    // kTicketStates.
    if ((category[0] == kInterstate && origin == destinationState) ||
        (category[0] == kIntercity && origin != destinationState)) {
        return fsAnswer(request.code, kTicketStates);
    }
    if (!realMoment(boarding)) {
        return fsAnswer(request.code, kErrorNoDate);
    }
    // Every refusal above comes before the paper check and before the fiscal document opens, so a
    // refused ticket never opens the document.
    if (const int error = paperError(state)) {
        return fsAnswer(request.code, error);
    }
    if (const int error = state.fiscalDocument().open(FiscalDocument::kTicket)) {
        return fsAnswer(request.code, error);
    }
    showKind(state);
    state.startPrinting();
    // The answer carries the number issued for the new ticket coupon, as six digits.
    return fsAnswer(request.code, kDocumentOk,
                    digits(state.issueDocument(kMfdKindTicketCoupon), 6));
}

Bytes sellTicket(SimState& state, const Request& request) {
    Fields fields(request);
    const auto tax = fields.number(2);
    const auto price = fields.number(8);
    const auto itemAdjustment = adjustment(fields, 11);
    DocumentItem item;
    item.description = fields.endedText();
    // All fields are parsed before any state check, so a malformed frame gets kErrorParameter even
    // when no ticket is open.
    if (!fields.complete() || !tax || !price || !itemAdjustment) {
        return fsAnswer(request.code, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (document.kind() != FiscalDocument::kTicket) {
        return fsAnswer(request.code, kCfNotOpen);
    }
    if (const int error = taxCodeError(state, *tax)) {
        return fsAnswer(request.code, error);
    }
    if (const int error = paperError(state)) {
        return fsAnswer(request.code, error);
    }
    const std::string& decimals = state.storedRegister(kDecimalsRegister);
    item.taxCode = digits(*tax, 2);
    // Each ticket item is a single unit: 1000 with three decimals reads 1.000.
    item.quantity = 1000;
    item.quantityDecimals = 3;
    item.unitPrice = *price;
    // Prices take three decimals only when register 139's second character is '3'; otherwise they
    // take two.
    item.priceDecimals = decimals.size() > 1 && decimals[1] == '3' ? 3 : 2;
    item.unit = "un";
    const int error = document.sell(std::move(item), *itemAdjustment);
    // Printing starts only for an item the document accepted; a refused sale answers its error
    // without printing.
    if (error == kDocumentOk) {
        state.startPrinting();
    }
    return fsAnswer(request.code, error);
}

}  // namespace

void installTicketCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'F', 239, originState);
    commands.registerHandler(kFs, 'F', 237, openTicket);
    commands.registerHandler(kFs, 'F', 238, sellTicket);
}

}  // namespace toolkr::sim
