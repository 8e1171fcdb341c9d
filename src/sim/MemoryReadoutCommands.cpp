// The memory readouts: the detail tape by COO ("022"), by COO range ("023") and by COO or
// date range with a document filter ("024"), all FS 'R' 201; the detail tape on paper
// (FS 'M' 210) and the fiscal memory reading (FS 'F' 233), on paper or down the line.

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/CommandRegistry.h"
#include "sim/MemoryReadout.h"
#include "sim/PrinterStatusBits.h"
#include "sim/ReadoutAnswerStream.h"
#include "sim/SimState.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>

namespace toolkr::sim {

namespace {

// Command numbers for the paper detail tape (FS 'M') and the fiscal memory reading (FS 'F').
constexpr std::uint8_t kPrintDetailTape = 210;
constexpr std::uint8_t kFiscalMemory = 233;

// The printer's refusals of a readout's range and kind.
constexpr int kErrorRangeOutside = 21;
// Returned when the leading kind digit of FS 'M' 210 or FS 'F' 233 is outside the accepted set.
constexpr int kErrorKind = 28;
constexpr int kErrorRangeReversed = 58;

// Range readouts wait one burst gap before their first streamed burst. The single-COO and
// fiscal-memory readouts start at once.
constexpr std::chrono::milliseconds kBurstGap = ReadoutAnswerStream::kBurstGap;

constexpr std::uint8_t kCr = 0x0D;
// The fiscal memory answer is the fsAnswer bytes, resized to 22 bytes with '0' filling, followed
// by the text.
constexpr std::size_t kFiscalMemoryHeaderSize = 22;

// Accepts only text that from_chars consumes completely. Empty text and "12a" both give nullopt.
std::optional<long> number(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "ddmmyy" of the years the printer knows.
std::optional<QDate> dayOf(std::string_view text) {
    // The year is 2000 plus the last two digits. "290224" is 29/02/2024, while "290223" is no real
    // day and gives nullopt.
    if (text.size() != 6 || !number(text)) {
        return std::nullopt;
    }
    const auto field = [&](std::size_t at) {
        return static_cast<int>(*number(text.substr(at, 2)));
    };
    const QDate day(2000 + field(4), field(2), field(0));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// The header is ':' and 0xC9 (201, the FS 'R' command), then the three-digit readout, "000", CR,
// and a final byte that each readout chooses. readByCoo uses 0xFE, readRange 0xFF and readFiltered
// 0xF8.
Bytes readoutHeader(std::string_view command, std::uint8_t last) {
    Bytes header = {':', 0xC9};
    header.insert(header.end(), command.begin(), command.end());
    for (const char c : {'0', '0', '0'}) {
        header.push_back(static_cast<std::uint8_t>(c));
    }
    header.push_back(kCr);
    header.push_back(last);
    return header;
}

// Streams the rest of a readout's answer: the body `produce` makes, then the end marker,
// shaped as the readout options say. The printer's MFD is copied as it stands, so documents
// printed meanwhile do not change a readout under way.
void streamReadout(SimState& state, ReadoutAnswerStream::Producer produce,
                   std::chrono::milliseconds firstDelay, MarkerSending marker) {
    // The same record goes both to the state, as its last readout, and to the stream that fills
    // it.
    auto record = std::make_shared<ReadoutRecord>();
    state.setLastReadout(record);
    state.streamLater(std::make_shared<ReadoutAnswerStream>(std::move(produce), state.mfd().shape(),
                                                            firstDelay, marker, std::move(record)));
}

// A copy of the MFD, so a range producer reads the memory as it stood when the readout began.
std::shared_ptr<const MfdContents> snapshot(const SimState& state) {
    return std::make_shared<const MfdContents>(state.mfd());
}

void appendDocument(const MfdContents& mfd, long coo, Bytes& body) {
    const Bytes stream = mfd.printStream(coo);
    body.insert(body.end(), stream.begin(), stream.end());
}

// The KR-11 and KR-2400 of the first firmwares know only the older readouts.
bool knowsReadout(const SimState& state, std::string_view command) {
    // Models 1 and 2 on firmware 10000 accept only "022". On 10100 or 10200 they accept "022" and
    // "023". Every other model and firmware accepts all three.
    const bool oldFamily = state.model() == 1 || state.model() == 2;
    const int firmware = state.firmwareVersion();
    if (oldFamily && firmware == 10000) {
        return command == "022";
    }
    if (oldFamily && (firmware == 10100 || firmware == 10200)) {
        return command == "022" || command == "023";
    }
    return true;
}

// The single COO must be exactly six digits and lie within the memory. The header and the whole
// document are returned at once. The stream then carries an empty body and sends the end marker
// alone, with no delay.
Bytes readByCoo(SimState& state, const Request& request, std::string_view params) {
    const auto coo = params.size() == 6 ? number(params) : std::nullopt;
    if (!coo) {
        return fsAnswer(request.code, kErrorParameter);
    }
    const MfdContents& mfd = state.mfd();
    if (*coo < mfd.firstCoo() || *coo > mfd.lastCoo()) {
        return fsAnswer(request.code, kErrorRangeOutside);
    }
    Bytes first = readoutHeader("022", 0xFE);
    appendDocument(mfd, *coo, first);
    // The COO's end follows as a burst of its own.
    streamReadout(state, producerOf({}), std::chrono::milliseconds(0), MarkerSending::Alone);
    return first;
}

Bytes readRange(SimState& state, const Request& request, std::string_view params) {
    // Both halves parse only when the parameters are exactly 12 characters. Any other length gives
    // the parameter error.
    const auto first = params.size() == 12 ? number(params.substr(0, 6)) : std::nullopt;
    const auto last = params.size() == 12 ? number(params.substr(6)) : std::nullopt;
    if (!first || !last) {
        return fsAnswer(request.code, kErrorParameter);
    }
    // A reversed range is refused before the bounds check. So "000009000003" gets the reversed
    // error even when neither COO exists.
    if (*first > *last) {
        return fsAnswer(request.code, kErrorRangeReversed);
    }
    const MfdContents& mfd = state.mfd();
    if (*first < mfd.firstCoo() || *last > mfd.lastCoo()) {
        return fsAnswer(request.code, kErrorRangeOutside);
    }
    streamReadout(state, documentProducer(snapshot(state), *first, *last, {}), kBurstGap,
                  MarkerSending::WithBody);
    return readoutHeader("023", 0xFF);
}

Bytes readFiltered(SimState& state, const Request& request, std::string_view params) {
    // Exactly 45 characters are expected: a 12-character range, then '1', then the range kind,
    // then a 31-character document filter. Kind '2' reads the range as two COOs; kind '1' reads it
    // as two ddmmyy dates.
    if (params.size() != 12 + 2 + 31 || params[12] != '1' ||
        (params[13] != '1' && params[13] != '2')) {
        return fsAnswer(request.code, kErrorParameter);
    }
    const std::string_view filter = params.substr(14);
    const MfdContents& mfd = state.mfd();
    std::pair<long, long> coos;
    if (params[13] == '2') {
        const auto first = number(params.substr(0, 6));
        const auto last = number(params.substr(6, 6));
        if (!first || !last) {
            return fsAnswer(request.code, kErrorParameter);
        }
        if (*first > *last) {
            return fsAnswer(request.code, kErrorRangeReversed);
        }
        if (*first < mfd.firstCoo() || *last > mfd.lastCoo()) {
            return fsAnswer(request.code, kErrorRangeOutside);
        }
        coos = {*first, *last};
    } else {
        const auto from = dayOf(params.substr(0, 6));
        const auto to = dayOf(params.substr(6, 6));
        if (!from || !to) {
            return fsAnswer(request.code, kErrorParameter);
        }
        if (*from > *to) {
            return fsAnswer(request.code, kErrorRangeReversed);
        }
        // The days are turned into the run of COOs printed on them. If no document falls on those
        // days, first > last and the range is refused as outside.
        coos = mfd.cooRangeOnDays(*from, *to);
        if (coos.first > coos.second) {
            return fsAnswer(request.code, kErrorRangeOutside);
        }
    }
    // The filter string is handed to the producer, which applies it while streaming the snapshot's
    // COOs.
    streamReadout(state,
                  documentProducer(snapshot(state), coos.first, coos.second, std::string(filter)),
                  kBurstGap, MarkerSending::WithBody);
    return readoutHeader("024", 0xF8);
}

Bytes printDetailTape(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    // The length is checked before MIT, so a malformed request gets the parameter error even
    // outside MIT.
    if (params.size() != 13) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (!state.statusBit(kStatusMit)) {
        return fsAnswer(request.code, kErrorMitOnly);
    }
    if (params[0] != '1' && params[0] != '2') {
        return fsAnswer(request.code, kErrorKind);
    }
    // The answer comes once the paper is out.
    state.startPrinting();
    // Nothing is sent now; the whole answer is queued until the print duration has passed.
    state.answerLater(state.printDuration(), fsAnswer(request.code));
    return {};
}

// The defaults, first 1 and last 0, describe an empty range.
struct ReductionRange {
    int first = 1;
    int last = 0;
    bool reversed = false;
};

// "00" and 4 digits: reduction numbers; otherwise dates, as the reductions of those days.
std::optional<ReductionRange> fiscalMemoryRange(const SimState& state, std::string_view start,
                                                std::string_view end) {
    // Both halves must start with "00" to be read as reduction numbers. "000003" and "000007" give
    // CRZ 3 to 7. If only one half starts with "00", both are read as dates, and "000003" then
    // fails as a day.
    if (start.starts_with("00") && end.starts_with("00")) {
        const auto first = number(start);
        const auto last = number(end);
        if (!first || !last) {
            return std::nullopt;
        }
        return ReductionRange{static_cast<int>(*first), static_cast<int>(*last), *first > *last};
    }
    const auto from = dayOf(start);
    const auto to = dayOf(end);
    if (!from || !to) {
        return std::nullopt;
    }
    if (*from > *to) {
        // Reversed dates are flagged here and refused by the caller with kErrorRangeReversed.
        return ReductionRange{1, 0, true};
    }
    const auto [first, last] = state.mfd().reductionsOnDays(*from, *to);
    return ReductionRange{first, last, false};
}

Bytes readFiscalMemory(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    if (params.size() != 13) {
        return fsAnswer(request.code, kErrorParameter);
    }
    const char kind = params[0];
    if (kind < '0' || kind > '3') {
        return fsAnswer(request.code, kErrorKind);
    }
    const auto range = fiscalMemoryRange(state, params.substr(1, 6), params.substr(7, 6));
    if (!range) {
        return fsAnswer(request.code, kErrorParameter);
    }
    if (range->reversed) {
        return fsAnswer(request.code, kErrorRangeReversed);
    }
    // The end is clipped to the reductions recorded. A request for 3–50 with 10 reductions reads
    // 3–10. A start of 11, or the empty {1, 0} from days without reductions, is refused as
    // outside.
    const int last = std::min(range->last, state.mfd().reductions());
    if (range->first < 1 || range->first > last) {
        return fsAnswer(request.code, kErrorRangeOutside);
    }
    // Kinds '0' and '2' are simplified. Kinds '2' and '3' print on paper and answer at once, so
    // only '0' and '1' stream their text.
    const bool simplified = kind == '0' || kind == '2';
    if (kind == '2' || kind == '3') {
        state.startPrinting();
        return fsAnswer(request.code);
    }
    Bytes answer = fsAnswer(request.code);
    answer.resize(kFiscalMemoryHeaderSize, '0');
    const Bytes text = state.mfd().fiscalMemoryText(range->first, last, simplified);
    answer.insert(answer.end(), text.begin(), text.end());
    streamReadout(state, producerOf(std::move(answer)), std::chrono::milliseconds(0),
                  MarkerSending::WithBody);
    // The immediate answer is empty; the fsAnswer bytes travel at the start of the stream.
    return {};
}

}  // namespace

// Only the first three characters are tested; their parameters are checked later by the readout
// itself.
bool isDetailTapeReadout(const Request& request) {
    const std::string_view params = request.paramText();
    return params.starts_with("022") || params.starts_with("023") || params.starts_with("024");
}

// The readout is checked against the model and firmware before its parameters. Anything other than
// "022" or "023" goes to readFiltered, so callers should first pass the request through
// isDetailTapeReadout.
Bytes detailTapeReadout(SimState& state, const Request& request) {
    const std::string_view params = request.paramText();
    const std::string_view command = params.substr(0, 3);
    if (!knowsReadout(state, command)) {
        return fsAnswer(request.code, kErrorUnsupported);
    }
    if (command == "022") {
        return readByCoo(state, request, params.substr(3));
    }
    if (command == "023") {
        return readRange(state, request, params.substr(3));
    }
    return readFiltered(state, request, params.substr(3));
}

void installMemoryReadoutCommands(CommandRegistry& commands) {
    commands.registerHandler(kFs, 'M', kPrintDetailTape, printDetailTape);
    commands.registerHandler(kFs, 'F', kFiscalMemory, readFiscalMemory);
}

}  // namespace toolkr::sim
