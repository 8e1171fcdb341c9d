/*
 * Reads the fiscal status for the main window. A status poll yields nibbles, which are mapped onto
 * 21 named lamps by nibble and bit. Four registers then give the last fiscal record's date and the
 * CNPJ, IE and IM texts. ReadFiscalStatus holds the link's turn for the whole sequence. A refused
 * turn or a failed poll returns the reading before `answered` is set.
 */
#include "detection/StatusReading.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "link/PrinterState.h"
#include "platform/Cp1252.h"

#include <algorithm>

namespace toolkr {

// Each entry names a lamp control and the nibble and bit passed to statusBitSet; LedGabinete is
// the last, at index 20.
const std::array<StatusLamp, 21> kStatusLamps = {{
    {"Led01", 1, 8},        {"Led02", 1, 2},  {"Led03", 1, 1},  {"Led04", 2, 8},  {"Led05", 2, 4},
    {"Led06", 2, 1},        {"Led07", 3, 8},  {"Led08", 3, 1},  {"Led09", 4, 4},  {"Led10", 7, 2},
    {"Led11", 9, 8},        {"Led12", 9, 2},  {"Led13", 12, 8}, {"Led14", 13, 1}, {"Led15", 13, 2},
    {"Led16", 13, 4},       {"Led17", 14, 2}, {"Led18", 14, 1}, {"Led19", 3, 2},  {"Led20", 4, 8},
    {"LedGabinete", 11, 1},
}};

QString statusLampLabel(const StatusLamp& lamp) {
    for (const auto& bit : kStatusBits) {
        // The label comes from the first kStatusBits entry with the same nibble and bit; if none
        // matches, the label is empty.
        if (bit.nibble == lamp.nibble && bit.bit == lamp.bit) {
            return QString::fromUtf8(bit.label.data(), static_cast<qsizetype>(bit.label.size()));
        }
    }
    return {};
}

std::array<bool, kStatusLamps.size()> statusLamps(const StatusNibbles& nibbles) {
    std::array<bool, kStatusLamps.size()> lit{};
    for (std::size_t i = 0; i < kStatusLamps.size(); ++i) {
        lit[i] = statusBitSet(nibbles, kStatusLamps[i].nibble, kStatusLamps[i].bit);
    }
    return lit;
}

bool modelHasCabinetLamp(int model) {
    // Every model but KR-11 and KR-2400 has the cabinet lamp, unknown model numbers included.
    return model != ModelKR11 && model != ModelKR2400;
}

QString fiscalRecordDateText(std::string_view registerText) {
    constexpr std::size_t kDigits = 14;
    const bool digits = registerText.size() >= kDigits &&
                        std::all_of(registerText.begin(), registerText.begin() + kDigits,
                                    [](char c) { return c >= '0' && c <= '9'; });
    // Text that does not open with 14 digits is shown as it came, decoded from CP1252.
    if (!digits) {
        return fromCp1252(registerText);
    }
    const auto part = [&](std::size_t from, std::size_t length) {
        const std::string_view piece = registerText.substr(from, length);
        return QString::fromLatin1(piece.data(), static_cast<qsizetype>(piece.size()));
    };
    // Digits 0-1, 2-3 and 4-7 form the date joined by '/', and pairs 8-9, 10-11 and 12-13 form the
    // time joined by ':'; anything after 14 digits is dropped.
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(part(0, 2), part(2, 2), part(4, 4), part(8, 2), part(10, 2), part(12, 2));
}

namespace {

// A register's text; a silent printer's filler "9" stands in for one that did not come whole,
// as the window shows it, and `complete` drops. After one such register the others are not
// asked for: a printer gone silent would cost a time-out each.
std::string registerText(Link& link, std::string_view number, bool& complete) {
    if (!complete) {
        return "9";
    }
    QString problem;
    const std::optional<std::string> text = CmdKR11::ReadRegisterChecked(link, number, problem);
    // Once false, `complete` stays false, so every later call returns "9" without asking the
    // printer.
    complete = complete && text.has_value();
    return text.value_or("9");
}

QString prefix(const std::string& text, std::size_t length) {
    return fromCp1252(std::string_view(text).substr(0, length));
}

}  // namespace

StatusReading ReadFiscalStatus(Link& link) {
    StatusReading reading;
    // Held until return, so no other operation uses the link between the poll and the register
    // reads.
    const std::optional<LinkTurn> turn = link.turnOrTell();
    if (!turn) {
        return reading;
    }
    if (!CmdKR11::PollStatus(link, reading.nibbles)) {
        return reading;
    }
    reading.answered = true;
    reading.lamps = statusLamps(reading.nibbles);
    reading.complete = true;
    reading.lastFiscalRecord = fiscalRecordDateText(registerText(link, "075", reading.complete));
    reading.cnpj = prefix(registerText(link, "090", reading.complete), 18);
    reading.ie = prefix(registerText(link, "091", reading.complete), 20);
    reading.im = prefix(registerText(link, "092", reading.complete), 20);
    return reading;
}

}  // namespace toolkr
