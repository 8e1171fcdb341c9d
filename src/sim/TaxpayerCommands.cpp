// FS 'M' 208: recording the taxpayer (the printer's user), FS 'M' 207: registering a new MFD,
// and FS 'R' 201 "0020000000": the MFD's serial number.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimState.h"
#include "sim/TaxpayerRecord.h"

#include <QDateTime>

#include <string>
#include <string_view>

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kRecordUser = 208;
constexpr std::uint8_t kRegisterMfd = 207;
// 20 + 20 + 20 + 10 + 8 = 78 bytes; the form with a state adds its two letters for 80.
constexpr std::size_t kWithoutState = 78;  // CNPJ, IE, IM 20 each, GT code 10, password 8
constexpr std::size_t kWithState = 80;

// Trims spaces at both ends; a text of spaces only gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

Bytes recordUser(SimState& state, const Request& request) {
    // The checks run in this order: MIT mode, no user yet, length, CNPJ, CNPJ or IE present, GT,
    // password, state. So a second recording fails as already recorded, whatever its parameters.
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    if (!state.statusBit(kStatusNoUser)) {
        return fsAnswer(request.code, kErrorUserRecorded);
    }
    const std::string_view params = request.paramText();
    if (params.size() != kWithoutState && params.size() != kWithState) {
        return fsAnswer(request.code, kErrorParameter);
    }
    // CNPJ and IE are trimmed only for the checks. Register 90 gets the trimmed CNPJ, while
    // registers 91 and 92 get IE and IM as sent, padding included.
    const std::string_view cnpj = trimmed(params.substr(0, 20));
    const std::string_view ie = trimmed(params.substr(20, 20));
    const std::string_view im = params.substr(40, 20);
    const std::string_view gt = params.substr(60, 10);
    const std::string_view password = params.substr(70, 8);
    // Without a state, two spaces stand in the field, and register 143 then keeps its value.
    const std::string_view uf = params.size() == kWithState ? params.substr(78, 2) : "  ";
    // A blank CNPJ is allowed as long as an IE is given.
    if (!cnpj.empty() && !printerAcceptsCnpj(cnpj)) {
        return fsAnswer(request.code, kErrorCnpj);
    }
    if (cnpj.empty() && ie.empty()) {
        return fsAnswer(request.code, kErrorNoCnpjOrIe);
    }
    if (!gtPermutation(gt)) {
        return fsAnswer(request.code, kErrorParameter);
    }
    // The password is compared untrimmed, byte for byte.
    if (password != state.userPassword()) {
        return fsAnswer(request.code, kErrorPassword);
    }
    if (uf != "  " && !knownState(uf)) {
        return fsAnswer(request.code, kErrorParameter);
    }
    state.setRegister(90, std::string(cnpj));
    state.setRegister(91, std::string(params.substr(20, 20)));
    state.setRegister(92, std::string(im));
    if (uf != "  ") {
        state.setRegister(143, std::string(uf));
    }
    // Clearing the no-user bit makes any later recording fail with kErrorUserRecorded.
    state.setStatusBit(kStatusNoUser, false);
    return fsAnswer(request.code);
}

bool mfdRegistered(const SimState& state) {
    const std::string& serial = state.mfdSerial();
    for (const std::string& record : state.mfdRegistrations()) {
        // A record starts with the MFD identification, so the current serial is matched as a
        // prefix of each record.
        if (record.compare(0, serial.size(), serial) == 0) {
            return true;
        }
    }
    return false;
}

// A new MFD joins the registration list under the current user, stamped with the printer's
// clock.
Bytes registerMfd(SimState& state, const Request& request) {
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    if (mfdRegistered(state)) {
        return fsAnswer(request.code, kErrorMfdRegistered);
    }
    // The whole parameter text must equal the MFD password, with no trimming.
    if (request.paramText() != state.mfdPassword()) {
        return fsAnswer(request.code, kErrorPassword);
    }
    // The stamp uses printerNow, so any clock offset set on the printer applies. The user is
    // always 1, with no daylight-saving flag.
    const QDateTime now = state.printerNow();
    state.mfdRegistrations().push_back(mfdRegistrationRecord(
        state.mfdSerial(), 1, now.date().day(), now.date().month(), now.date().year(),
        now.time().hour(), now.time().minute(), now.time().second()));
    state.setStatusBit(kStatusMfdNotStarted, false);
    return fsAnswer(request.code);
}

}  // namespace

// "0020000000" reads the MFD's identification: three bytes, then its serial number; the
// registration list ("0010002") stays with the reports window's commands.
Bytes mfdSerialRead(SimState& state, const Request& request) {
    // When the read is switched off, nothing is answered at all, not even an error.
    if (!state.mfdSerialAnswered()) {
        return {};
    }
    std::string serial = state.mfdSerial();
    // The serial is padded with spaces or cut to exactly 20 bytes after the three leading zeros.
    serial.resize(20, ' ');
    return fsAnswer(request.code, 0, "000" + serial);
}

void installTaxpayerCommands(CommandRegistry& commands) {
    // Only these two FS 'M' commands are registered here; mfdSerialRead is exported and registered
    // elsewhere.
    commands.registerHandler(kFs, 'M', kRecordUser, recordUser);
    commands.registerHandler(kFs, 'M', kRegisterMfd, registerMfd);
}

}  // namespace toolkr::sim
