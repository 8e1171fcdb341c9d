// The check side of the document station: the bank table upload (ESC 'B' 'T', BankTable.h).

#include "protocol/FrameCodec.h"
#include "sim/Answer.h"
#include "sim/BankTable.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/SimState.h"

namespace toolkr::sim {

namespace {

// ACK, 'B' and the two-character code at bytes 2..3.
Bytes bankTableAnswer(const std::string& code) {
    return {6, 'B', static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1])};
}

}  // namespace

void installChequeCommands(CommandRegistry& commands) {
    // A refused table leaves the banks loaded before.
    commands.registerHandler(kEsc, 'B', CommandKey::kAnyCode,
                             [](SimState& state, const Request& request) {
                                 BankTableReading reading = readBankTable(request.frame);
                                 if (reading.code == kBankTableTaken) {
                                     state.chequeBanks() = std::move(reading.banks);
                                 }
                                 return bankTableAnswer(reading.code);
                             });
}

}  // namespace toolkr::sim
