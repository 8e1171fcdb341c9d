/*
 * Replays a recorded file of printer frames, a chosen number of times, on a worker thread. start
 * takes the link's turn and hands it to the thread. run decodes each frame line after the header,
 * and adjust patches the recorded document numbers and decimal places to the current printer. play
 * sends each frame through sendWithRetries, judges the answer and, after an error code, asks
 * whether to go on. Numbers from fiscal answers are stored on the session's printer, so later card
 * receipt frames carry them. stop_ or link termination ends the replay. Hooks report runs left,
 * resends and the end.
 */
#include "fiscal/ThreadMacroPlay.h"

#include "fiscal/DocumentCommandCodes.h"
#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace toolkr {
namespace {

using namespace CmdKR11::Code;

// A byte that is not a digit counts as 0, so a header without decimals is read as 0 places.
int decimalValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

bool isDigits(const std::uint8_t* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b >= '0' && b <= '9'; });
}

}  // namespace

// The decimals are taken once, so a table change during the replay does not affect it.
ThreadMacroPlay::ThreadMacroPlay(Session& session, QByteArray file, int runs, Hooks hooks)
    : session_(session),
      link_(session.printer.link),
      file_(std::move(file)),
      runs_(runs),
      hooks_(std::move(hooks)),
      quantityDecimals_(session.printer.fiscalTables.lists().quantityDecimals()),
      priceDecimals_(session.printer.fiscalTables.lists().priceDecimals()) {}

ThreadMacroPlay::~ThreadMacroPlay() {
    requestStop();
    join();
}

bool ThreadMacroPlay::start() {
    std::optional<LinkTurn> turn = link_.turnOrTell();
    // turnOrTell tells the user when the link is busy; start then returns false without a thread.
    if (!turn) {
        return false;
    }
    turn->handOver();
    startTurn_.emplace(std::move(*turn));
    thread_ = std::thread([this] {
        startTurn_->adopt();
        run();
    });
    return true;
}

void ThreadMacroPlay::join() {
    // A thread joining itself would throw std::system_error, so the call is skipped on the worker.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void ThreadMacroPlay::run() {
    std::optional<LinkTurn> turn = link_.waitTurn();
    const std::string_view data(file_.constData(), static_cast<std::size_t>(file_.size()));
    const MacroFile::Header header = MacroFile::ReadHeader(data);
    bool ended = false;
    // An ended replay also skips every later run.
    for (int run = 1; run <= runs_ && !ended; ++run) {
        std::size_t pos = header.firstLine;
        // The last byte alone is no line: a file cut short after its CR is not read past.
        while (!ended && pos + 1 < data.size() && !MacroFile::AtEndMark(data, pos)) {
            Bytes frame = MacroFile::DecodeFrameLine(data, pos);
            // Lines that decode to no frame are skipped without sending.
            if (frame.empty()) {
                continue;
            }
            adjust(frame, header);
            ended = !play(frame);
        }
        // This is reported after each finished run. With runs_ = 3, the first run reports 2 and
        // the last reports 0. A stopped run reports nothing.
        if (!ended && hooks_.runsLeft) {
            hooks_.runsLeft(runs_ - run);
        }
    }
    // The traffic display is restored however the replay ended.
    link_.setTrafficDisplay(true);
    // The link is free before anyone hears of the end.
    turn.reset();
    startTurn_.reset();
    if (hooks_.finished) {
        hooks_.finished();
    }
}

bool ThreadMacroPlay::stopRequested() const {
    return stop_ || link_.terminating();
}

void ThreadMacroPlay::adjust(Bytes& frame, const MacroFile::Header& header) const {
    if (frame.size() < 4 || frame[0] != kFs || frame[1] != 'F') {
        return;
    }
    // Fields are only touched when the recorded frame holds them whole (checksum after them).
    const auto holds = [&](std::size_t first, std::size_t width) {
        return frame.size() > first + width;
    };
    const int recordedQuantity = decimalValue(header.quantityDecimals);
    const int recordedPrice = decimalValue(header.priceDecimals);
    switch (frame[2]) {
        case kCardReceipt:
            if (holds(7, 6)) {
                // A number shorter than 6 characters overwrites only the field's leading bytes.
                const std::string coo = session_.printer.lastCoo();
                std::copy_n(coo.begin(), std::min<std::size_t>(coo.size(), 6), frame.begin() + 7);
            }
            break;
        case kCardReceiptFollowUp:
            if (holds(3, 6)) {
                const std::string coo = session_.printer.lastCcdCoo();
                std::copy_n(coo.begin(), std::min<std::size_t>(coo.size(), 6), frame.begin() + 3);
            }
            break;
        case kSellItem:
            if (holds(5, 7)) {
                // The 7-digit quantity and the 8-digit unit price are moved from the recorded
                // decimals to the printer's current ones.
                MacroFile::ShiftDecimals(&frame[5], 7, recordedQuantity, quantityDecimals_);
            }
            if (holds(12, 8)) {
                MacroFile::ShiftDecimals(&frame[12], 8, recordedPrice, priceDecimals_);
            }
            break;
        case kTicketItem:
            if (holds(5, 8)) {
                MacroFile::ShiftDecimals(&frame[5], 8, recordedPrice, priceDecimals_);
            }
            break;
        default:
            // Other commands are left unchanged, checksum included.
            return;
    }
    // The last byte is the checksum over all the bytes before it; any field changed above makes it
    // stale.
    frame.back() = FrameChecksum(frame.data(), frame.size() - 1);
}

bool ThreadMacroPlay::play(const Bytes& frame) {
    // A frame that does not fit the request buffer ends the replay instead of being cut.
    if (frame.size() > link_.request().size()) {
        link_.messages().error(
            QStringLiteral("Linha do arquivo de comandos longa demais (%1 bytes).")
                .arg(frame.size()));
        return false;
    }
    std::memcpy(link_.request().data(), frame.data(), frame.size());
    const int count = sendWithRetries(frame.size());
    if (count <= 0) {
        // A count of -1 is a stop and ends the replay silently.
        if (count == 0) {
            // Silent printer: say so rather than end without a word.
            CheckResponse(link_.messages(), 0, link_.response().data(), true);
        }
        return false;
    }
    const auto& response = link_.response();
    // Bytes 3 to 5 of the answer hold its code; "000" means accepted. Any other code is shown, and
    // the user chooses whether to go on.
    if (std::memcmp(response.data() + 3, "000", 3) != 0) {
        CheckResponse(link_.messages(), count, response.data(), true);
        if (!link_.messages().ask(QStringLiteral("Deseja continuar?"), QStringLiteral("Erro"))) {
            return false;
        }
    }
    const bool fiscal = frame.size() > 3 && frame[0] == kFs && frame[1] == 'F';
    if (fiscal) {
        takeDocumentNumbers(frame[2], count);
    }
    // An X reading prints at length, so the replay waits for its end with the traffic display off
    // before sending more.
    if (fiscal && frame[2] == kXReading) {
        link_.setTrafficDisplay(false);
        const bool ended = waitPrintEnd();
        link_.setTrafficDisplay(true);
        return ended;
    }
    return true;
}

// The answer's byte count; 0 when the printer stayed silent, -1 when a stop was asked for.
int ThreadMacroPlay::sendWithRetries(std::size_t length) {
    // Each send gets one default read, then up to three short reads 1 s apart while silent. "140"
    // is resent every second with no limit. "024" is resent at most four times, each after 100 ms
    // and a purge, so a fifth "024" is returned as the answer.
    Clock& clock = link_.clock();
    int checksumRetries = 0;
    for (;;) {
        if (stopRequested()) {
            return -1;
        }
        link_.SendFrame(link_.request().data(), length);
        int count = link_.ReadResponse(WaitDefault);
        for (int wait = 0; count == 0 && wait < 3; ++wait) {
            clock.sleepMs(1000);
            if (stopRequested()) {
                return -1;
            }
            count = link_.ReadResponse(WaitShort);
        }
        if (count == 0) {
            return 0;
        }
        const char* code = reinterpret_cast<const char*>(link_.response().data() + 3);
        if (std::memcmp(code, "140", 3) == 0) {
            if (hooks_.resending) {
                hooks_.resending("140");
            }
            clock.sleepMs(1000);
            continue;
        }
        if (std::memcmp(code, "024", 3) == 0 && checksumRetries < 4) {
            ++checksumRetries;
            if (hooks_.resending) {
                hooks_.resending("024");
            }
            clock.sleepMs(100);
            link_.PurgePort();
            continue;
        }
        return count;
    }
}

// The status is polled at once and again 50 ms after each answer that still shows printing.
bool ThreadMacroPlay::waitPrintEnd() {
    // Polls without extra pauses before sending or reading; only a still-printing answer waits 50
    // ms.
    CmdKR11::PrintEndPolling polling;
    polling.pauseBeforeSendMs = 0;
    polling.pauseBeforeReadMs = 0;
    polling.pauseWhilePrintingMs = 50;
    polling.stopRequested = [this] { return stop_.load(); };
    if (CmdKR11::WaitPrintEnd(link_, polling)) {
        return true;
    }
    // After a stop, the failure is not reported.
    if (!stopRequested()) {
        // The printer fell silent: say so rather than end without a word.
        CheckResponse(link_.messages(), 0, link_.response().data(), true);
    }
    return false;
}

void ThreadMacroPlay::takeDocumentNumbers(std::uint8_t code, int count) {
    const auto& response = link_.response();
    // A refused answer may hold no number: only six digits are taken.
    if (count < 15 || !isDigits(response.data() + 9, 6)) {
        return;
    }
    const std::string coo(reinterpret_cast<const char*>(response.data() + 9), 6);
    // Opening a fiscal, non-fiscal or ticket coupon sets the number that adjust writes into card
    // receipts. A card receipt sets the number for its follow-up.
    if (code == kOpenFiscalCoupon || code == kOpenNonFiscalCoupon || code == kOpenTicketCoupon) {
        session_.printer.setLastCoo(coo);
    } else if (code == kCardReceipt) {
        session_.printer.setLastCcdCoo(coo);
    }
}

}  // namespace toolkr
