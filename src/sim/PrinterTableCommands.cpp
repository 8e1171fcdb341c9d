// FS 'C' 202..205 and FS 'M' 206: the printer's tables. Tax rates (register 125), payment
// methods (126) with the number of methods that are not linked (133), non-fiscal totalizer
// names (127) and management report names (128). The registers keep the tables as the printer
// answers them; a slot never programmed starts with 0xFF.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimState.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace toolkr::sim {

namespace {

constexpr char kUnset = '\xFF';
constexpr std::size_t kRateSlotSize = 5;  // type byte, four rate digits
constexpr std::size_t kRateKey = 1;       // the first rate digit
constexpr int kRateSlots = 16;
constexpr std::size_t kNameWidth = 15;
constexpr int kNameSlots = 20;

constexpr int kTaxRatesRegister = 125;
constexpr int kNonLinkedRegister = 133;

constexpr std::uint8_t kProgramTaxRate = 202;
constexpr std::uint8_t kProgramPaymentMethod = 203;
constexpr std::uint8_t kProgramTotalizerName = 204;
constexpr std::uint8_t kProgramReportName = 205;
constexpr std::uint8_t kSetFirstLinked = 206;

// A name table as the printer keeps it, with how it refuses what does not fit.
struct NameTable {
    int reg;
    int fixedEntries;  // the first entries are the printer's own and cannot be changed
    int fullError;     // 0: the table has no "all programmed" refusal of its own
    int programmedError;
    int nameUsedError;
    int indexError;
};

constexpr NameTable kPaymentMethods{.reg = 126,
                                    .fixedEntries = 1,
                                    .fullError = 0,
                                    .programmedError = kErrorPaymentSet,
                                    .nameUsedError = kErrorPaymentNameUsed,
                                    .indexError = kErrorPaymentIndex};
constexpr NameTable kTotalizers{.reg = 127,
                                .fixedEntries = 2,
                                .fullError = kErrorAllTotalizers,
                                .programmedError = kErrorTotalizerSet,
                                .nameUsedError = kErrorTotalizerNameUsed,
                                .indexError = kErrorIndex};
constexpr NameTable kReports{.reg = 128,
                             .fixedEntries = 1,
                             .fullError = kErrorAllReports,
                             .programmedError = kErrorReportSet,
                             .nameUsedError = kErrorReportNameUsed,
                             .indexError = kErrorIndex};

// The register's slots, unprogrammed where the stored text falls short.
std::string slotsOf(const SimState& state, int reg, std::size_t slotSize, int count) {
    std::string text = state.storedRegister(reg);
    text.resize(slotSize * static_cast<std::size_t>(count), kUnset);
    return text;
}

// A slot is programmed once its `key` byte is set: the first name byte, or the first rate digit
// (a rate slot's type byte may be set while its rate is not).
bool isProgrammed(std::string_view slot, std::size_t key = 0) {
    return slot.size() > key && slot[key] != kUnset;
}

bool allProgrammed(const std::string& stored, std::size_t slotSize, std::size_t key = 0) {
    for (std::size_t at = 0; at < stored.size(); at += slotSize) {
        if (!isProgrammed(std::string_view(stored).substr(at, slotSize), key)) {
            return false;
        }
    }
    return true;
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "01".."last" as its number, 0 for anything else.
int entryNumber(std::string_view digits, int last) {
    if (digits.size() != 2 || !allDigits(digits)) {
        return 0;
    }
    const int number = (digits[0] - '0') * 10 + (digits[1] - '0');
    return number >= 1 && number <= last ? number : 0;
}

std::string_view withoutTrailingSpaces(std::string_view name) {
    const auto end = name.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
}

Bytes programTaxRate(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    if (params.size() != 2 + 1 + 4) {
        return fsAnswer(request.code, kErrorParameter);
    }
    const int number = entryNumber(params.substr(0, 2), kRateSlots);
    if (number == 0) {
        return fsAnswer(request.code, kErrorIndex);
    }
    const char type = params[2];
    const std::string_view rate = params.substr(3);
    if ((type != '0' && type != '1') || !allDigits(rate)) {
        return fsAnswer(request.code, kErrorParameter);
    }
    std::string stored = slotsOf(state, kTaxRatesRegister, kRateSlotSize, kRateSlots);
    if (allProgrammed(stored, kRateSlotSize, kRateKey)) {
        return fsAnswer(request.code, kErrorAllTaxRates);
    }
    const std::size_t at = static_cast<std::size_t>(number - 1) * kRateSlotSize;
    if (isProgrammed(std::string_view(stored).substr(at, kRateSlotSize), kRateKey)) {
        return fsAnswer(request.code, kErrorTaxRateSet);
    }
    stored.replace(at, kRateSlotSize, params.substr(2));
    state.setRegister(kTaxRatesRegister, stored);
    return fsAnswer(request.code);
}

Bytes programName(SimState& state, const Request& request, const NameTable& table) {
    const std::string_view params = request.paramText();
    if (params.size() != 2 + kNameWidth) {
        return fsAnswer(request.code, kErrorParameter);
    }
    const int number = entryNumber(params.substr(0, 2), kNameSlots);
    if (number == 0) {
        return fsAnswer(request.code, table.indexError);
    }
    const std::string_view name = params.substr(2);
    const std::string_view shown = withoutTrailingSpaces(name);
    if (shown.empty() || std::any_of(name.begin(), name.end(), [](char c) {
            return static_cast<unsigned char>(c) < 32 || c == kUnset;
        })) {
        return fsAnswer(request.code, kErrorBlank);
    }
    std::string stored = slotsOf(state, table.reg, kNameWidth, kNameSlots);
    if (table.fullError != 0 && allProgrammed(stored, kNameWidth)) {
        return fsAnswer(request.code, table.fullError);
    }
    const std::size_t at = static_cast<std::size_t>(number - 1) * kNameWidth;
    if (number <= table.fixedEntries ||
        isProgrammed(std::string_view(stored).substr(at, kNameWidth))) {
        return fsAnswer(request.code, table.programmedError);
    }
    for (std::size_t other = 0; other < stored.size(); other += kNameWidth) {
        const std::string_view slot = std::string_view(stored).substr(other, kNameWidth);
        if (isProgrammed(slot) && withoutTrailingSpaces(slot) == shown) {
            return fsAnswer(request.code, table.nameUsedError);
        }
    }
    stored.replace(at, kNameWidth, name);
    state.setRegister(table.reg, stored);
    return fsAnswer(request.code);
}

// The first linked method N + 1 is kept as N, the number of methods that are not linked.
Bytes setFirstLinked(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const int number = entryNumber(request.paramText(), kNameSlots);
    if (number == 0) {
        return fsAnswer(request.code, kErrorPaymentIndex);
    }
    const int nonLinked = number - 1;
    state.setRegister(kNonLinkedRegister,
                      std::string{char('0' + nonLinked / 10), char('0' + nonLinked % 10)});
    return fsAnswer(request.code);
}

}  // namespace

void installTableCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'C', kProgramTaxRate, programTaxRate);
    commands.registerHandler(kFs, 'C', kProgramPaymentMethod,
                             [](SimState& state, const Request& request) {
                                 return programName(state, request, kPaymentMethods);
                             });
    commands.registerHandler(kFs, 'C', kProgramTotalizerName,
                             [](SimState& state, const Request& request) {
                                 return programName(state, request, kTotalizers);
                             });
    commands.registerHandler(kFs, 'C', kProgramReportName,
                             [](SimState& state, const Request& request) {
                                 return programName(state, request, kReports);
                             });
    commands.registerHandler(kFs, 'M', kSetFirstLinked, setFirstLinked);
}

}  // namespace toolkr::sim
