// FS 'F' 220, 227 and 236: an amount in a non-fiscal totalizer of the open non-fiscal coupon,
// and the cash withdrawal ("Sangria") and supply ("Suprimento"), each a document of its own.

#include "protocol/FrameCodec.h"
#include "sim/Answer.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/DocumentRefusals.h"
#include "sim/FrameFields.h"

namespace toolkr::sim {

namespace {

constexpr int kTotalizerNamesRegister = 127;
constexpr std::size_t kNameWidth = 15;
constexpr int kAmountDigits = 11;
// The withdrawal ("Sangria") and supply ("Suprimento") commands.
constexpr std::uint8_t kWithdrawal = 227;
constexpr std::uint8_t kSupply = 236;
// Totalizers 01 and 02 are the printer's own withdrawal and supply.
constexpr int kFirstNamedTotalizer = 3;
constexpr int kLastTotalizer = 20;

// The totalizer's name in register 127; empty when it was never programmed.
std::string totalizerName(const SimState& state, std::int64_t totalizer) {
    const std::string& names = state.storedRegister(kTotalizerNamesRegister);
    const std::size_t at = static_cast<std::size_t>(totalizer - 1) * kNameWidth;
    if (at + kNameWidth > names.size() || names[at] == '\xFF') {
        return {};
    }
    const std::string name = names.substr(at, kNameWidth);
    return name.find_first_not_of(' ') == std::string::npos ? std::string() : name;
}

Bytes registerAmount(SimState& state, const Request& request) {
    Fields fields(request);
    const auto totalizer = fields.number(2);
    const auto value = fields.number(kAmountDigits);
    const auto amountAdjustment = adjustment(fields, kAmountDigits);
    if (!fields.complete() || !totalizer || !value || !amountAdjustment) {
        return fsAnswer(request.code, kErrorParameter);
    }
    FiscalDocument& document = state.fiscalDocument();
    if (document.kind() != FiscalDocument::kNonFiscal) {
        return fsAnswer(request.code, kCnfNotOpen);
    }
    if (*totalizer < kFirstNamedTotalizer && *totalizer >= 1) {
        return fsAnswer(request.code, kWithdrawalTotalizer);
    }
    const std::string name =
        *totalizer <= kLastTotalizer && *totalizer >= 1 ? totalizerName(state, *totalizer) : "";
    if (name.empty()) {
        return fsAnswer(request.code, kTotalizerNotProgrammed);
    }
    if (const int error = paperError(state)) {
        return fsAnswer(request.code, error);
    }
    const int error =
        document.registerAmount(static_cast<int>(*totalizer), name, *value, *amountAdjustment);
    if (error == kDocumentOk) {
        state.startPrinting();
    }
    return fsAnswer(request.code, error);
}

Bytes moveCash(SimState& state, const Request& request) {
    Fields fields(request);
    const auto value = fields.number(kAmountDigits);
    fields.endedText();
    if (!fields.complete() || !value) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (const int error = openDocumentError(state.openDocument())) {
        return fsAnswer(request.code, error);
    }
    if (*value == 0) {
        return fsAnswer(request.code, kOperationValueZero);
    }
    if (const int error = paperError(state)) {
        return fsAnswer(request.code, error);
    }
    state.issueDocument(request.code == kWithdrawal ? kMfdKindWithdrawal : kMfdKindSupply);
    state.startPrinting();
    return fsAnswer(request.code);
}

}  // namespace

void installNonFiscalCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'F', 220, registerAmount);
    commands.registerHandler(kFs, 'F', kWithdrawal, moveCash);
    commands.registerHandler(kFs, 'F', kSupply, moveCash);
}

}  // namespace toolkr::sim
