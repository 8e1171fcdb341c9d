// FS 'M' 200, 201 and 203: the printer's clock, its configuration clearing and its ECF
// number, as a technician sets them.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimState.h"

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace toolkr::sim {

namespace {

// FS 'M' command numbers that installInterventionCommands binds to the three handlers below.
constexpr std::uint8_t kSetClock = 200;
constexpr std::uint8_t kClearConfiguration = 201;
constexpr std::uint8_t kSetEcfNumber = 203;

// Register numbers passed to SimState. Only 75 is read here, and only its first 14 characters, as
// "ddmmyyyyhhmmss". The others are written by the ECF-number and clearing commands.
constexpr int kLastRecordRegister = 75;
constexpr int kEcfNumberRegister = 107;
constexpr int kTaxRatesRegister = 125;
constexpr int kPaymentMethodsRegister = 126;
constexpr int kTotalizersRegister = 127;
constexpr int kReportsRegister = 128;
constexpr int kHeaderRegister = 132;
constexpr int kNonLinkedRegister = 133;

// Filler byte for every slot the clearing command empties.
constexpr char kUnset = '\xFF';
// Name tables are 20 slots of 15 bytes (300 bytes). The rate table is 16 slots of 5 bytes (80
// bytes).
constexpr std::size_t kNameWidth = 15;
constexpr int kNameSlots = 20;
constexpr std::size_t kRateSlotSize = 5;
constexpr int kRateSlots = 16;

// Returns true for empty text too, so callers check the length before relying on it.
bool digitsOnly(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// Assumes the text is all digits and does no checking of its own, so callers run digitsOnly first.
// For example, "0309" gives 309.
int number(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// "ddmmyyyyhhmmss" as a date and time; invalid when it names no real moment.
QDateTime clockMoment(std::string_view text) {
    // The fields are pulled out as day, month, year, hour, minute, second. "31122024235959" gives
    // 31/12/2024 23:59:59. "30022024120000" gives an invalid QDate, so the result is an invalid
    // QDateTime.
    const QDate date(number(text.substr(4, 4)), number(text.substr(2, 2)),
                     number(text.substr(0, 2)));
    const QTime time(number(text.substr(8, 2)), number(text.substr(10, 2)),
                     number(text.substr(12, 2)));
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Refusals are checked in a fixed order: wrong length or non-digits, then no real moment, then a
// year outside 2000–2099, then a moment earlier than the last record. The clock changes only after
// all of them pass.
Bytes setClock(SimState& state, const Request& request) {
    const std::string_view text = request.paramText();
    if (text.size() != 14 || !digitsOnly(text)) {
        return fsAnswer(request.code, kErrorParameter);
    }
    const QDateTime moment = clockMoment(text);
    if (!moment.isValid()) {
        return fsAnswer(request.code, kErrorNoDate);
    }
    if (moment.date().year() < 2000 || moment.date().year() > 2099) {
        return fsAnswer(request.code, kErrorNotThisCentury);
    }
    // The ordering check applies only when register 75 starts with 14 digits. With any other
    // content the new moment is accepted unchecked. An equal moment passes, because the comparison
    // is strict.
    const std::string& last = state.storedRegister(kLastRecordRegister);
    if (last.size() >= 14 && digitsOnly(last.substr(0, 14))) {
        const QDateTime lastRecord = clockMoment(std::string_view(last).substr(0, 14));
        if (lastRecord.isValid() && moment < lastRecord) {
            return fsAnswer(request.code, kErrorDateBeforeLast);
        }
    }
    state.setClockTo(moment);
    state.setClockText({});
    // With the fiscal day open the printer prints the adjustment.
    if (state.statusBit(kStatusFiscalDay)) {
        state.startPrinting();
    }
    return fsAnswer(request.code);
}

// The MIT status bit is tested before the parameters. Outside MIT, even a malformed number gets
// the MIT-only error. Accepted values are "001" to "999".
Bytes setEcfNumber(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    const std::string_view text = request.paramText();
    if (text.size() != 3 || !digitsOnly(text) || text == "000") {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.setRegister(kEcfNumberRegister, std::string(text));
    return fsAnswer(request.code);
}

// A name table emptied but for its first `own` entries, which belong to the printer.
void emptyNames(SimState& state, int reg, int own) {
    std::string table = state.storedRegister(reg);
    // Pads a short or empty stored table with kUnset up to 300 bytes and cuts a longer one down to
    // that size. The fill below therefore always covers whole slots.
    table.resize(kNameWidth * kNameSlots, kUnset);
    // Keeps the first `own` 15-byte slots. With own = 2, bytes 0–29 survive and bytes 30–299
    // become kUnset.
    std::fill(table.begin() + static_cast<std::ptrdiff_t>(kNameWidth) * own, table.end(), kUnset);
    state.setRegister(reg, table);
}

// Needs MIT and a closed fiscal day, in that order. The mask is six characters, each 'X' or 'Z',
// and each 'Z' clears one area independently. For example, "ZXXXXZ" resets only the ECF number and
// the reports table.
Bytes clearConfiguration(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    if (state.statusBit(kStatusFiscalDay)) {
        return fsAnswer(request.code, kErrorOnlyAfterReduction);
    }
    const std::string_view mask = request.paramText();
    if (mask.size() != 6 ||
        !std::all_of(mask.begin(), mask.end(), [](char c) { return c == 'X' || c == 'Z'; })) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (mask[0] == 'Z') {
        // Resets to "001", the lowest value setEcfNumber accepts.
        state.setRegister(kEcfNumberRegister, "001");
    }
    if (mask[1] == 'Z') {
        state.setRegister(kHeaderRegister, {});
    }
    if (mask[2] == 'Z') {
        state.setRegister(kTaxRatesRegister, std::string(kRateSlotSize * kRateSlots, kUnset));
    }
    if (mask[3] == 'Z') {
        // Clearing payment methods keeps their first slot and also writes "01" to register 133.
        emptyNames(state, kPaymentMethodsRegister, 1);
        state.setRegister(kNonLinkedRegister, "01");
    }
    if (mask[4] == 'Z') {
        // Totalizers keep two slots; reports, below, keep one.
        emptyNames(state, kTotalizersRegister, 2);
    }
    if (mask[5] == 'Z') {
        emptyNames(state, kReportsRegister, 1);
    }
    return fsAnswer(request.code);
}

}  // namespace

// Each handler is keyed by family kFs, letter 'M' and its command number.
void installInterventionCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'M', kSetClock, setClock);
    commands.registerHandler(kFs, 'M', kClearConfiguration, clearConfiguration);
    commands.registerHandler(kFs, 'M', kSetEcfNumber, setEcfNumber);
}

}  // namespace toolkr::sim
