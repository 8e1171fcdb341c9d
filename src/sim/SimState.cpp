/*
 * Implements the simulated printer's state beyond its inline accessors: a new printer with default
 * registers and two MFD registration records, documents that take the next COO and charge their
 * bytes to the MFD usage registers, register and firmware reads, and power cycling. The status is
 * composed on each read. Stored bits are combined with the conditions that run on the printer's
 * clock (a print running, the drawer open, the document station empty), so those conditions clear
 * by themselves when their time passes. Registers 104, 106 and 103 hold the MFD's size, used bytes
 * and free share as text that storeInMfd reads back and rewrites.
 */
#include "sim/SimState.h"

#include "sim/DefaultRegisters.h"
#include "sim/PrinterModels.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace toolkr::sim {

namespace {
// Status nibbles are numbered 1..14 and the array is zero-based, so nibble 1 is index 0; callers
// pass only nibbles validBit has accepted.
std::size_t nibbleIndex(int nibble) {
    return static_cast<std::size_t>(nibble - 1);
}
bool validBit(int nibble, int bit) {
    // A bit must be one of a nibble's four single-bit masks; 0, 3 or 16 is rejected, so setting or
    // reading it does nothing.
    return nibble >= 1 && nibble <= 14 && (bit == 1 || bit == 2 || bit == 4 || bit == 8);
}

char bcd(int value) {
    // Tens go in the high nibble and units in the low: 45 gives 0x45. Only two digits are kept, so
    // 123 gives 0x23.
    return static_cast<char>(((value / 10) % 10) << 4 | value % 10);
}
}  // namespace

std::string mfdRegistrationRecord(const std::string& identification, int user, int day, int month,
                                  int year, int hour, int minute, int second, bool daylightSaving) {
    constexpr std::size_t kIdentification = 20, kRecord = 32;
    // The identification is cut to 20 characters and padded with spaces, so the fields after it
    // always start at byte 20.
    std::string record = identification.substr(0, kIdentification);
    record.resize(kIdentification, ' ');
    record += static_cast<char>(user);
    record += bcd(day);
    record += bcd(month);
    // Only the last two digits of the year are stored: 2023 becomes 0x23.
    record += bcd(year % 100);
    // Daylight-saving time is the hour byte's top bit: 13 gives 0x13, or 0x93 with the flag. A BCD
    // hour never goes above 0x23, so the bit is otherwise unused.
    record += static_cast<char>(bcd(hour) | (daylightSaving ? 0x80 : 0));
    record += bcd(minute);
    record += bcd(second);
    // The 27 bytes written so far are padded with zeros to the fixed 32-byte record.
    record.resize(kRecord, '\0');
    return record;
}

SimState::SimState(int modelNumber, Clock& clock)
    : model_(modelNumber),
      clock_(&clock),
      registers_(defaultRegisters(modelNumber)),
      mfdSerial_(simMfdSerial(modelNumber)) {
    // An MFD replaced on a summer afternoon, and the current one.
    std::string earlier = mfdSerial_;
    // The earlier MFD's serial differs only in its last character, one lower, with '0' wrapping to
    // '9': a serial ending in "05" gives one ending in "04".
    earlier.back() = earlier.back() == '0' ? '9' : static_cast<char>(earlier.back() - 1);
    mfdRegistrations_ = {
        mfdRegistrationRecord(earlier, 1, 5, 2, 2021, 13, 45, 10, true),
        mfdRegistrationRecord(mfdSerial_, 1, 20, 7, 2023, 9, 30, 0),
    };
}

int SimState::issueDocument(int mfdKind) {
    const int coo = nextCoo();
    char text[48];
    std::snprintf(text, sizeof text, "DOCUMENTO EMITIDO COO:%06d", coo);
    mfd_.append(mfdKind, text);
    // The print stream stored for the document just appended is what the usage registers are
    // charged with.
    storeInMfd(mfd_.printStream(mfd_.lastCoo()).size());
    return coo;
}

void SimState::storeInMfd(std::uint64_t bytes) {
    // Each register is parsed as hexadecimal and must be whole: an empty text, a non-hex character
    // or trailing text gives no value.
    const auto hex = [this](int reg) {
        const std::string& text = storedRegister(reg);
        unsigned long long value = 0;
        const auto [end, error] =
            std::from_chars(text.data(), text.data() + text.size(), value, 16);
        const bool whole =
            !text.empty() && error == std::errc() && end == text.data() + text.size();
        return whole ? std::optional<unsigned long long>(value) : std::nullopt;
    };
    const auto size = hex(104);
    const auto used = hex(106);
    // Leaves the registers untouched when either one cannot be read, and when the size is zero,
    // which would otherwise divide by zero below.
    if (!size || !used || *size == 0) {
        return;
    }
    // The used count stops at the size: size 0x1000, used 0xFF0 and 0x40 more bytes give 0x1000.
    const unsigned long long nowUsed = std::min<unsigned long long>(*size, *used + bytes);
    char text[24];
    std::snprintf(text, sizeof text, "%08llX", nowUsed);
    setRegister(106, text);
    // Free share in hundredths of a percent: size 1000 and used 250 give 750*10000/1000 = 7500,
    // stored as "07500".
    std::snprintf(text, sizeof text, "%05llu", (*size - nowUsed) * 10000 / *size);
    setRegister(103, text);
}

void SimState::setOpenDocument(std::string kind) {
    openDocument_ = std::move(kind);
    // The document-open status bit follows the kind: set for any non-empty kind, cleared by an
    // empty one.
    setStatusBit(kStatusDocumentOpen, !openDocument_.empty());
}

const std::string& SimState::storedRegister(int number) const {
    // A function-local static lets a register that was never set still be returned by reference.
    static const std::string empty;
    const auto it = registers_.find(number);
    return it == registers_.end() ? empty : it->second;
}

int SimState::firmwareVersion() const {
    const std::string& text = storedRegister(83);
    int version = 0;
    // A parse error leaves 0, and characters after the digits are ignored.
    std::from_chars(text.data(), text.data() + text.size(), version);
    return version;
}

void SimState::setStatusBit(int nibble, int bit, bool on) {
    if (!validBit(nibble, bit)) {
        return;
    }
    auto& value = status_[nibbleIndex(nibble)];
    value = static_cast<std::uint8_t>(on ? (value | bit) : (value & ~bit));
}

bool SimState::statusBit(int nibble, int bit) const {
    // Reads through status(), so the printing, drawer and station bits answer as the status shows
    // them.
    return validBit(nibble, bit) && (status()[nibbleIndex(nibble)] & bit) != 0;
}

PrinterStatus SimState::status() const {
    // Works on a copy, so the timed bits are never stored in status_ and disappear as soon as
    // their condition ends.
    PrinterStatus shown = status_;
    if (printing()) {
        shown[nibbleIndex(kStatusPrinting.nibble)] |= kStatusPrinting.bit;
    }
    if (drawerOpen()) {
        shown[nibbleIndex(kStatusDrawerOpen.nibble)] |= kStatusDrawerOpen.bit;
    }
    // Only models with a station report it. An empty station sets both of its bits, and a
    // back-printed cheque is reported only while the station is empty.
    if (hasDocumentStation(model_) && !station_.present(clock_->tickMs())) {
        shown[nibbleIndex(kStatusStationEmpty.nibble)] |= kStatusStationEmpty.bit;
        shown[nibbleIndex(kStatusSlipEmpty.nibble)] |= kStatusSlipEmpty.bit;
        if (cheque_.backPrinted) {
            shown[nibbleIndex(kStatusChequeBackOut.nibble)] |= kStatusChequeBackOut.bit;
        }
    }
    return shown;
}

bool SimState::speedNeedsPowerCycle() const {
    return firmwareVersion() < printerModel(model_).speedWaitsForPowerCycleBelow;
}

void SimState::powerOff() {
    powered_ = false;
    printingUntilMs_ = kNotPrinting;  // a cut print does not resume
    station_.cancel();                // nor does an authentication waiting for its document
}

void SimState::powerOn() {
    // A pending speed applies only on a real off-to-on change; calling powerOn while already on
    // keeps it pending.
    if (!powered_ && pendingSpeed_ != 0) {
        speed_ = pendingSpeed_;
        pendingSpeed_ = 0;
    }
    powered_ = true;
}

void SimState::setClockInoperative(bool broken) {
    clockInoperative_ = broken;
    setStatusBit(kStatusRtcError, broken);
}

}  // namespace toolkr::sim
