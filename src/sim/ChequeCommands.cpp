// The check side of the document station (KR-2400 and ORBE 3; elsewhere 174): the bank table
// upload (ESC 'B' 'T', BankTable.h), the check's settings (ESC 'b' bank, 'c' city, 'd' date,
// 'f' payee, 'a' extra front text), the front print (ESC 'v' horizontal, 'V' vertical, with
// the amount) and the back print (ESC 't').

#include "protocol/FrameCodec.h"
#include "sim/Answer.h"
#include "sim/BankTable.h"
#include "sim/ChequeState.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/DocumentStation.h"
#include "sim/PrinterErrors.h"
#include "sim/SimState.h"

#include <algorithm>

namespace toolkr::sim {

namespace {

// The amount must be exactly twelve digits, and any other length or a non-digit is refused before
// the station is looked at.
constexpr std::size_t kAmountDigits = 12;

// ACK, 'B' and the two-character code at bytes 2..3.
Bytes bankTableAnswer(const std::string& code) {
    // Takes the first two characters of the code as they stand, so the code must have at least
    // two.
    return {6, 'B', static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1])};
}

// True only for exactly `count` ASCII digits: with count 3, "123" passes while "12" and "12a"
// fail.
bool allDigits(std::string_view text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A text ended by 255; nothing for one without its end.
std::optional<std::string> endedText(const Request& request) {
    // With params "RIO" followed by 255, the result is "RIO". Only the last byte is stripped, so a
    // 255 earlier in the text stays.
    const std::string_view text = request.paramText();
    if (text.empty() || static_cast<std::uint8_t>(text.back()) != kTextEnd) {
        return std::nullopt;
    }
    return std::string(text.substr(0, text.size() - 1));
}

// Stores one check setting. ESC 'b' wipes every other setting and print flag, so a city, date,
// payee or front text sent before the bank is lost. Each accepted setting marks a check as
// expected.
Bytes setting(SimState& state, const Request& request) {
    if (!hasDocumentStation(state.model())) {
        return fsAnswer(request.letter, kImpactMechanismOnly);
    }
    SimCheque& cheque = state.cheque();
    const std::string_view params = request.paramText();
    switch (request.letter) {
        case 'b':
            if (!allDigits(params, 3)) {
                return fsAnswer(request.letter, kErrorParameter);
            }
            cheque = SimCheque{};  // a new check begins with its bank
            cheque.bank = std::string(params);
            break;
        case 'd':
            if (!allDigits(params, 8)) {
                return fsAnswer(request.letter, kErrorParameter);
            }
            cheque.date = std::string(params);
            break;
        // 'c', 'f' and 'a' share the ended-text form. Any letter other than 'c' or 'f' lands in
        // frontText.
        default: {
            const std::optional<std::string> text = endedText(request);
            if (!text) {
                return fsAnswer(request.letter, kErrorParameter);
            }
            (request.letter == 'c'   ? cheque.city
             : request.letter == 'f' ? cheque.payee
                                     : cheque.frontText) = *text;
        }
    }
    // This is set even when a check is already in. chequeStatusSeen uses it to start the insertion
    // wait once a status shows the station empty.
    cheque.expecting = true;
    return fsAnswer(request.letter);
}

// Prints for the print time and answers after it; the check goes out by itself
// --remove-after later.
Bytes printed(SimState& state, std::uint8_t command, std::string note) {
    // The removal delay counts from the end of the print. With tickMs at 5000 and a print time of
    // 800 ms, a --remove-after of 2000 takes the check out at 7800.
    const std::int64_t doneAt = state.tickMs() + state.printDuration().count();
    state.station().printed(doneAt);
    state.startPrinting();
    // The answer is queued for after the print time, and the empty return means nothing is sent
    // now.
    state.answerLater(state.printDuration(), fsAnswer(command));
    state.setNote(std::move(note));
    return {};
}

// Checks run in this order: model, amount, check present, bank known, then jam. So a missing check
// is reported before an unknown bank.
Bytes printFront(SimState& state, const Request& request) {
    const std::uint8_t command = request.letter;
    if (!hasDocumentStation(state.model())) {
        return fsAnswer(command, kImpactMechanismOnly);
    }
    const std::string_view amount = request.paramText();
    if (!allDigits(amount, kAmountDigits)) {
        return fsAnswer(command, kErrorParameter);
    }
    SimCheque& cheque = state.cheque();
    if (!state.station().present(state.tickMs())) {
        return fsAnswer(command, kChequePrintError);
    }
    // std::stoi turns the stored digits into the table key, so bank "001" looks up 1. An empty
    // bank means no ESC 'b' came since the last reset.
    if (cheque.bank.empty() || !state.chequeBanks().contains(std::stoi(cheque.bank))) {
        return fsAnswer(command, kChequeCoordinates);
    }
    if (state.station().jammed()) {
        // Nothing is printed, and the check's flags stay as they were.
        state.setNote("cheque enroscado na estação");
        return {};  // stuck until CAN or remove
    }
    // A front print restarts the pair, clearing any earlier back's exit signal so a back may
    // follow this front.
    cheque.frontPrinted = true;
    cheque.backPrinted = false;
    cheque.outAfterBack = false;
    return printed(state, command,
                   "cheque impresso (frente" + std::string(command == 'V' ? ", vertical" : "") +
                       "): banco " + cheque.bank + ", valor " + std::string(amount) + ", " +
                       cheque.payee);
}

// The back needs a front already printed on the check in the station. Printing the back ends the
// expectation, so no insertion wait starts after this check leaves.
Bytes printBack(SimState& state, const Request& request) {
    const std::uint8_t command = request.letter;
    if (!hasDocumentStation(state.model())) {
        return fsAnswer(command, kImpactMechanismOnly);
    }
    const std::optional<std::string> text = endedText(request);
    if (!text) {
        return fsAnswer(command, kErrorParameter);
    }
    if (!state.station().present(state.tickMs())) {
        return fsAnswer(command, kChequePrintError);
    }
    SimCheque& cheque = state.cheque();
    if (!cheque.frontPrinted) {
        return fsAnswer(command, kChequeBackBeforeFront);
    }
    // Cleared so that a second ESC 't' is refused until another front is printed.
    cheque.frontPrinted = false;
    cheque.backPrinted = true;
    cheque.outAfterBack = false;
    cheque.expecting = false;
    return printed(state, command, "cheque impresso (verso)");
}

}  // namespace

// Runs before each status answer. While a check is in, it only ends an earlier back's exit signal.
// While the station is empty, it records whether the last print was a back and starts the
// insertion wait for an expected check.
void chequeStatusSeen(SimState& state) {
    if (!hasDocumentStation(state.model())) {
        return;
    }
    SimCheque& cheque = state.cheque();
    DocumentStation& station = state.station();
    const std::int64_t now = state.tickMs();
    // present() already includes the timers, so a check put in by --insert-after counts here
    // before anything settles.
    if (station.present(now)) {
        if (cheque.outAfterBack) {
            cheque.backPrinted = false;  // the next check is in
            cheque.outAfterBack = false;
        }
        return;
    }
    // If the station is empty after a back, outAfterBack is true until a status sees a check in
    // again. If it is empty after any other print, the flag is false.
    cheque.outAfterBack = cheque.backPrinted;
    if (cheque.expecting) {
        // awaitCheck keeps the first start time, so each later status leaves the insertion time
        // unchanged.
        station.awaitCheck(now);
    }
}

void installChequeCommands(CommandRegistry& commands) {
    // A refused table leaves the banks loaded before.
    commands.registerHandler(kEsc, 'B', CommandKey::kAnyCode,
                             [](SimState& state, const Request& request) {
                                 // Only kBankTableTaken replaces the table, but any code read is
                                 // still answered with ACK, 'B' and that code.
                                 BankTableReading reading = readBankTable(request.frame);
                                 if (reading.code == kBankTableTaken) {
                                     state.chequeBanks() = std::move(reading.banks);
                                 }
                                 return bankTableAnswer(reading.code);
                             });
    // These five letters share one handler, and each handler here registers with kAnyCode, so the
    // letter alone picks it.
    for (const char letter : {'b', 'c', 'd', 'f', 'a'}) {
        commands.registerHandler(kEsc, letter, CommandKey::kAnyCode, setting);
    }
    commands.registerHandler(kEsc, 'v', CommandKey::kAnyCode, printFront);
    // 'V' prints like 'v', and only the note tells them apart.
    commands.registerHandler(kEsc, 'V', CommandKey::kAnyCode, printFront);
    commands.registerHandler(kEsc, 't', CommandKey::kAnyCode, printBack);
}

}  // namespace toolkr::sim
