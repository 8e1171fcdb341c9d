// The reports window's commands: the Z reduction (FS 'F' 234), the management report
// (FS 'F' 230, 231, 232) and the MFD registration list (FS 'R' 201 "0010002"). Every printed
// line goes into the MFD, so registers 103 (free share) and 106 (high pointer) move as the
// printer is used.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/MemoryReadout.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimState.h"
#include "sim/TaxpayerRecord.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace toolkr::sim {

namespace {

constexpr std::uint8_t kOpenReport = 230;
constexpr std::uint8_t kReportText = 231;
constexpr std::uint8_t kCloseReport = 232;
constexpr std::uint8_t kZReduction = 234;
constexpr std::uint8_t kMemoryRead = 201;

const char* const kManagementReport = "RG";
constexpr int kReportNamesRegister = 128;
constexpr std::size_t kReportNameWidth = 15;
constexpr int kReportNames = 20;

// Bytes the MFD keeps of a report's closing.
constexpr std::size_t kDocumentEdgeBytes = 256;

std::string digits(long long value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

std::optional<unsigned long long> number(std::string_view text, int base) {
    unsigned long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void recordInMfd(SimState& state, std::size_t bytes) {
    state.storeInMfd(bytes);
}

int documentOpenError(const std::string& kind) {
    if (kind == kManagementReport) {
        return kReportOpen;
    }
    if (kind == "CNF") {
        return kCnfOpen;
    }
    if (kind == "CCD") {
        return kCcdOpen;
    }
    return kCfOpen;
}

// "ddmmyyhhmmss" as the register 075 form "ddmmyyyyhhmmss", or nothing for a moment that
// does not exist. Checked by hand: a time-zone conversion has no place in the printer.
std::optional<std::string> reductionMoment(std::string_view stamp) {
    if (stamp.size() != 12 || !number(stamp, 10)) {
        return std::nullopt;
    }
    const auto field = [&](std::size_t at) {
        return static_cast<int>(*number(stamp.substr(at, 2), 10));
    };
    const int year = 2000 + field(4);
    if (!QDate::isValid(year, field(2), field(0)) || field(6) > 23 || field(8) > 59 ||
        field(10) > 59) {
        return std::nullopt;
    }
    return std::string(stamp.substr(0, 4)) + digits(year, 4) + std::string(stamp.substr(6));
}

Bytes zReduction(SimState& state, const Request& request) {
    const auto moment = reductionMoment(request.paramText());
    if (!moment) {
        return fsAnswer(request.code, kErrorNoDate);
    }
    if (!state.openDocument().empty()) {
        return fsAnswer(request.code, documentOpenError(state.openDocument()));
    }
    // Register 075 holds the date of the last fiscal-memory record: the last reduction.
    const std::string& lastRecord = state.storedRegister(75);
    if (state.statusBit(kStatusReducedToday) && lastRecord.compare(0, 8, *moment, 0, 8) == 0) {
        return fsAnswer(request.code, kErrorReducedToday);
    }
    state.setRegister(75, *moment);
    state.setStatusBit(kStatusReducedToday, true);
    state.setStatusBit(kStatusReductionPending, false);
    state.setStatusBit(kStatusFiscalDay, false);
    state.issueDocument(kMfdKindReduction);
    state.startPrinting();
    return fsAnswer(request.code);
}

// A programmed management report: its name in register 128 was ever set.
bool reportProgrammed(const SimState& state, int index) {
    const std::string& names = state.storedRegister(kReportNamesRegister);
    const std::size_t at = static_cast<std::size_t>(index - 1) * kReportNameWidth;
    return index >= 1 && index <= kReportNames && at < names.size() &&
           static_cast<unsigned char>(names[at]) != 0xFF;
}

Bytes openReport(SimState& state, const Request& request) {
    const std::string_view index = request.paramText();
    const auto value = index.size() == 2 ? number(index, 10) : std::nullopt;
    if (!value) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (!state.openDocument().empty()) {
        return fsAnswer(request.code, documentOpenError(state.openDocument()));
    }
    if (!reportProgrammed(state, static_cast<int>(*value))) {
        return fsAnswer(request.code, kErrorIndex);
    }
    state.setOpenDocument(kManagementReport);
    const int coo = state.issueDocument(kMfdKindManagementReport);
    state.startPrinting();
    return fsAnswer(request.code, 0, digits(coo, 6));
}

// Three prefix bytes (zeros, or ESC 'B' and a bitmap number), the text, then 0xFF.
Bytes reportText(SimState& state, const Request& request) {
    if (state.openDocument() != kManagementReport) {
        return fsAnswer(request.code, kErrorReportNotOpen);
    }
    const auto params = request.params;
    if (isBarcodeBlock(params)) {
        PrintedBarcode barcode;
        const int error = parseBarcode(params, state.model(), state.firmwareVersion(), barcode);
        if (error != 0) {
            return fsAnswer(request.code, error);
        }
        state.addPrintedBarcode(std::move(barcode));
        recordInMfd(state, params.size());
        state.startPrinting();
        return fsAnswer(request.code);
    }
    const bool noBitmap = params.size() >= 3 && params[0] == 0 && params[1] == 0 && params[2] == 0;
    const bool bitmap = params.size() >= 3 && params[0] == kEsc && params[1] == 'B' &&
                        params[2] >= '1' && params[2] <= '9';
    if (params.size() < 4 || params.back() != kTextEnd || !(noBitmap || bitmap)) {
        return fsAnswer(request.code, kErrorParameter);
    }
    recordInMfd(state, params.size() - 4);
    state.startPrinting();
    return fsAnswer(request.code);
}

Bytes closeReport(SimState& state, const Request& request) {
    if (state.openDocument() != kManagementReport) {
        return fsAnswer(request.code, kErrorReportNotOpen);
    }
    state.setOpenDocument({});
    recordInMfd(state, kDocumentEdgeBytes);
    state.startPrinting();
    return fsAnswer(request.code);
}

// FS 'R' 201 reads the printer's memories in blocks; "0010002" is the MFD registration
// list: every record, then one record of 0xFF bytes.
Bytes memoryRead(SimState& state, const Request& request) {
    if (request.paramText() == "0020000000") {
        return mfdSerialRead(state, request);
    }
    if (isDetailTapeReadout(request)) {
        return detailTapeReadout(state, request);
    }
    if (request.paramText() != "0010002") {
        return fsAnswer(request.code, kErrorParameter);
    }
    std::string list;
    for (const std::string& record : state.mfdRegistrations()) {
        list += record;
    }
    list += std::string(32, '\xFF');
    return fsAnswer(request.code, 0, list);
}

}  // namespace

void installReportsWindowCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'F', kZReduction, zReduction);
    commands.registerHandler(kFs, 'F', kOpenReport, openReport);
    commands.registerHandler(kFs, 'F', kReportText, reportText);
    commands.registerHandler(kFs, 'F', kCloseReport, closeReport);
    commands.registerHandler(kFs, 'R', kMemoryRead, memoryRead);
}

}  // namespace toolkr::sim
