/*
 * Handles document authentication (ESC 'y', 'Y', '}') and its cancel. A request is checked in
 * order: the model has a station, the model and firmware allow front slips for '}', and the right
 * terminator is present. The document is then printed at once if the station holds one. Otherwise
 * the command is held in the station and answered nothing now; releaseHeldAuthentication prints it
 * and gives the answer once a document arrives. Each answer goes through stationAnswer, which
 * formats it according to the emulation named in register 138.
 */
#include "sim/StationCommands.h"

#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/DocumentStation.h"
#include "sim/PrinterErrors.h"
#include "sim/SimState.h"

#include "protocol/FrameCodec.h"

#include <string>
#include <string_view>

namespace toolkr::sim {

namespace {

// Register 138 is compared with these texts whole, leading spaces included.
constexpr std::string_view kKr070 = "    KR-070";
constexpr std::string_view kKr03 = "     KR-03";
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kTextEnd = 255;

// Keeps the last two digits of the code: 147 gives "47", 5 gives "05".
std::string twoDigits(int code) {
    const int last = code % 100;
    return {static_cast<char>('0' + last / 10), static_cast<char>('0' + last % 10)};
}

// The answer for `command` with `error` (0: accepted) in the emulation register 138 names.
Bytes stationAnswer(const SimState& state, std::uint8_t command, int error) {
    const std::string& emulation = state.storedRegister(138);
    // Only refusals under KR-03 take the ":E" form; an accepted KR-03 answer falls through to the
    // KR-070 layout.
    if (emulation == kKr03 && error != 0) {
        const std::string code = twoDigits(error);
        return {':', 'E', static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1])};
    }
    if (emulation == kKr070 || emulation == kKr03) {
        const std::string code = twoDigits(error);
        return {kAnswerLead,
                '0',
                static_cast<std::uint8_t>(code[0]),
                static_cast<std::uint8_t>(code[1]),
                '0',
                '0'};
    }
    // Any other register 138 text, empty included, answers in the FS layout.
    return fsAnswer(command, error);
}

// Prints on the document in the station, or fails on a jammed mechanism.
Bytes print(SimState& state, std::uint8_t command) {
    // A jam is checked before anything is recorded, so the document stays unprinted and no print
    // time starts.
    if (state.station().jammed()) {
        state.setNote("documento enroscado na estação");
        return stationAnswer(state, command, kAuthenticationFailed);
    }
    state.station().printed(state.tickMs());
    state.startPrinting();
    state.setNote("documento autenticado");
    return stationAnswer(state, command, kDocumentOk);
}

// ESC 'y', 'Y' or '}': the text, then LF for the sides or 255 for the front slip.
Bytes authenticate(SimState& state, const Request& request) {
    const std::uint8_t command = request.letter;
    if (!hasDocumentStation(state.model())) {
        return stationAnswer(state, command, kImpactMechanismOnly);
    }
    const bool front = command == '}';
    if (front && !takesFrontSlips(state.model(), state.firmwareVersion())) {
        return stationAnswer(state, command, kAuthenticationNotAllowed);
    }
    // The last parameter byte must be 255 for the front slip and LF for the sides; empty
    // parameters fail too.
    if (request.params.empty() || request.params.back() != (front ? kTextEnd : kLineFeed)) {
        return stationAnswer(state, command, kErrorParameter);
    }
    DocumentStation& station = state.station();
    // An empty station is not an error: the command is held and answered later.
    if (!station.present(state.tickMs())) {
        station.hold(command, state.tickMs());
        state.setNote("aguardando documento na estação");
        return {};
    }
    return print(state, command);
}

}  // namespace

Bytes releaseHeldAuthentication(SimState& state) {
    // takeReady gives the held command only once a document is present; the print can still fail
    // on a jam then.
    const std::optional<std::uint8_t> command = state.station().takeReady(state.tickMs());
    return command ? print(state, *command) : Bytes{};
}

Bytes cancelAuthentication(SimState& state) {
    state.station().cancel();
    state.cheque().expecting = false;  // a check waited for is given up too
    state.setNote("autenticação cancelada");
    // CAN answers with the cancel byte as its command, always with kDocumentOk.
    return stationAnswer(state, kCancelByte, kDocumentOk);
}

void installStationCommands(CommandRegistry& commands) {
    // All three letters share one handler; the letter decides the terminator and whether the
    // front-slip check applies.
    for (const char side : {'y', 'Y', '}'}) {
        commands.registerHandler(kEsc, side, CommandKey::kAnyCode, authenticate);
    }
}

}  // namespace toolkr::sim
