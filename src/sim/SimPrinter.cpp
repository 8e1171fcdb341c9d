/*
 * Decides what the simulated printer sends back for each received frame and exposes the knobs that
 * bend those answers. Every public method takes the one mutex, so the wires and the control
 * channel can call in from their own threads; forEachStretch and Reply::joined run outside it. A
 * frame goes through receive, which counts and journals it, then checks power, line speed and the
 * silence faults, gathers logo uploads, parses it and asks answer for bytes. answer applies the
 * injected failures before the command registry, and shape turns the bytes into delayed pieces, to
 * which any later pieces and stream the state queued are appended.
 */
#include "sim/SimPrinter.h"

#include "protocol/FrameCodec.h"
#include "sim/CommandFamilies.h"
#include "sim/StationCommands.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace toolkr::sim {

Bytes Reply::joined() const {
    Bytes all;
    // Returning true keeps the walk going, so every piece and every stretch of the stream is
    // gathered.
    forEachStretch(*this, [&all](std::chrono::milliseconds, const Bytes& bytes) {
        all.insert(all.end(), bytes.begin(), bytes.end());
        return true;
    });
    return all;
}

// Fixed pieces go first, then the stream's stretches; a false from send stops both, leaving the
// stream unpulled from there on.
void forEachStretch(const Reply& reply,
                    const std::function<bool(std::chrono::milliseconds, const Bytes&)>& send) {
    for (const ReplyPiece& piece : reply.pieces) {
        if (!send(piece.delay, piece.bytes)) {
            return;
        }
    }
    AnswerStretch stretch;
    // A reply without a stream skips this loop; next returning false ends it.
    while (reply.stream && reply.stream->next(stretch)) {
        if (!send(stretch.delay, stretch.bytes)) {
            return;
        }
    }
}

bool parseRequest(std::span<const std::uint8_t> frame, Request& request) {
    const std::optional<FrameParts> parts = splitFrame(frame);
    if (!parts) {
        return false;
    }
    // Resetting first keeps no field from an earlier parse in the caller's request.
    request = Request{};
    request.frame = frame;
    request.introducer = parts->introducer;
    request.letter = parts->command;
    request.params = parts->params;
    request.intact = parts->intact;
    if (request.isFs()) {
        // FS frames carry their code in the frame parts; other frames use their first parameter
        // byte, and with no parameters the code stays at its default.
        request.code = parts->code;
    } else if (!parts->params.empty()) {
        request.code = parts->params.front();
    }
    return true;
}

namespace {

// Gives the key for commandCounts: FS as "FS R 200" with its letter as a character, ESC and GS
// with the letter written as a number, as in "ESC 190".
std::string commandName(std::span<const std::uint8_t> frame) {
    Request request;
    if (!parseRequest(frame, request)) {
        return "ruído";
    }
    if (request.isFs()) {
        return std::string("FS ") + static_cast<char>(request.letter) + ' ' +
               std::to_string(request.code);
    }
    return std::string(request.introducer == kEsc ? "ESC " : "GS ") +
           std::to_string(request.letter);
}

}  // namespace

SimPrinter::SimPrinter(int modelNumber, Clock& clock) : clock_(clock), state_(modelNumber, clock) {
    // The command families must be installed here, before any frame reaches commands_.find.
    installCommandFamilies(commands_);
}

Reply SimPrinter::receive(std::span<const std::uint8_t> frame, int lineSpeed) {
    std::lock_guard lock(mutex_);
    // Every frame is counted and journalled, even one the checks below leave unanswered.
    ++counts_[commandName(frame)];
    journal_.emplace_back(frame.begin(), frame.end());
    // The journal keeps only the newest kJournalSize frames, dropping the oldest.
    if (journal_.size() > kJournalSize) {
        journal_.pop_front();
    }
    // The checks run in order and the first that matches decides: off, wrong speed, silence,
    // cancel, upload part, noise, then a real answer.
    Reply reply;
    if (!state_.powered()) {
        reply.note = "impressora desligada";
    } else if (lineSpeed != state_.speed()) {
        reply.note = "linha a " + std::to_string(lineSpeed) + " bit/s, impressora a " +
                     std::to_string(state_.speed()) + " bit/s";
    } else if (silent_) {
        reply.note = "silêncio";
    } else if (silentFrames_ > 0) {
        // silenceNext(2) makes this branch swallow two frames, then answers resume.
        --silentFrames_;
        reply.note = "silêncio";
    } else if (frame.size() == 1 && frame[0] == kCancelByte) {
        Bytes bytes = cancelAuthentication(state_);
        std::string note = state_.takeNote();
        if (hostile_) {
            reply = hostile_->spoil(std::move(bytes));
        } else {
            reply = shape(std::move(bytes));
            reply.note = std::move(note);
        }
    } else if (const std::optional<Bytes> whole = upload_.take(frame, clock_.tickMs()); !whole) {
        reply.note = "parte de um envio de logotipo";
    } else {
        Request request;
        if (!parseRequest(*whole, request)) {
            reply.note = "ruído ignorado";
        } else if (hostile_) {
            reply = hostile_->spoil(answer(request));
            // The later pieces and stream are taken here only to throw them away, so they cannot
            // ride along with the next answer.
            state_.takeLaterPieces();  // the spoiled answer replaces the whole honest one
            state_.takeLaterStream();
        } else {
            reply = shape(answer(request));
            for (SimState::LaterPiece& later : state_.takeLaterPieces()) {
                reply.pieces.push_back({later.delay, std::move(later.bytes)});
            }
            reply.stream = state_.takeLaterStream();
            // An answered command drops shape's note; only a note the state set during the command
            // is kept.
            if (!reply.silent()) {
                reply.note.clear();
            }
            if (std::string note = state_.takeNote(); !note.empty()) {
                reply.note = std::move(note);
            }
        }
    }
    return reply;
}

void SimPrinter::insertDocument() {
    std::lock_guard lock(mutex_);
    // The station is handed the printer's time, since its automatic insert and remove run off that
    // clock.
    state_.station().insert(clock_.tickMs());
}

void SimPrinter::removeDocument() {
    std::lock_guard lock(mutex_);
    state_.station().remove(clock_.tickMs());
}

bool SimPrinter::documentPresent() const {
    std::lock_guard lock(mutex_);
    return state_.station().present(clock_.tickMs());
}

void SimPrinter::setInsertAfter(std::optional<std::chrono::milliseconds> span) {
    std::lock_guard lock(mutex_);
    state_.station().setInsertAfter(span);
}

void SimPrinter::setRemoveAfter(std::optional<std::chrono::milliseconds> span) {
    std::lock_guard lock(mutex_);
    state_.station().setRemoveAfter(span);
}

void SimPrinter::setJammed(bool jammed) {
    std::lock_guard lock(mutex_);
    state_.station().setJammed(jammed);
}

bool SimPrinter::holding() const {
    std::lock_guard lock(mutex_);
    return state_.station().holding();
}

// Gives an empty reply when the printer is off or nothing was released, and the wire then sends
// nothing.
Reply SimPrinter::releaseHeld() {
    std::lock_guard lock(mutex_);
    Reply reply;
    if (!state_.powered()) {
        return reply;
    }
    if (Bytes bytes = releaseHeldAuthentication(state_); !bytes.empty()) {
        reply = shape(std::move(bytes));
        reply.note = state_.takeNote();
    }
    return reply;
}

void SimPrinter::setHostile(std::optional<std::uint32_t> seed) {
    std::lock_guard lock(mutex_);
    // A new HostileAnswers replaces any earlier one; no seed removes it.
    hostile_ = seed ? std::make_unique<HostileAnswers>(*seed) : nullptr;
}

std::optional<ReadoutRecord::Summary> SimPrinter::lastReadout() const {
    std::lock_guard lock(mutex_);
    if (!state_.lastReadout()) {
        return std::nullopt;
    }
    return state_.lastReadout()->summary();
}

std::map<std::string, int> SimPrinter::commandCounts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

Bytes SimPrinter::answer(const Request& request) {
    // The one-shot checksum fault is cleared only when used: a frame that already failed its
    // checksum leaves the flag set, thanks to the short-circuit.
    if (request.isFs() && (!request.intact || std::exchange(checksumFault_, false))) {
        return fsAnswer(request.code, kErrorChecksum);
    }
    // Failures are tried in the order they were added and the first match wins. failNext(..., 2)
    // goes 2 to 1, then 1 to 0 and is erased; an always-failure holds -1 and never reaches zero.
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->command.matches(request)) {
            const int code = it->errorCode;
            if (it->remaining > 0 && --it->remaining == 0) {
                failures_.erase(it);
            }
            return fsAnswer(request.commandNumber(), code);
        }
    }
    // Clock and MFD faults only stop FS 'F' commands; other commands still reach their handlers.
    if (request.isFs() && request.letter == 'F' && state_.clockInoperative()) {
        return fsAnswer(request.code, kErrorClock);
    }
    // A new MFD takes no document until it is registered (FS 'M' 207).
    if (request.isFs() && request.letter == 'F' && state_.statusBit(kStatusMfdNotStarted)) {
        return fsAnswer(request.code, kErrorMfdNotRegistered);
    }
    const Handler* handler = commands_.find(request);
    if (handler == nullptr) {
        // A command with no handler is answered with the unsupported error under its command
        // number.
        return fsAnswer(request.commandNumber(), kErrorUnsupported);
    }
    return (*handler)(state_, request);
}

Reply SimPrinter::shape(Bytes bytes) const {
    Reply reply;
    if (bytes.empty()) {
        reply.note = "comando sem resposta";
        return reply;
    }
    // The split needs at least two bytes. For 10 bytes splitAt_ 0 cuts at 5, and splitAt_ 20 cuts
    // at min(20, 9) = 9, so each part keeps at least one byte.
    if (splitGap_.count() > 0 && bytes.size() >= 2) {
        const std::size_t at =
            splitAt_ == 0 ? bytes.size() / 2 : std::min(splitAt_, bytes.size() - 1);
        const auto cut = bytes.begin() + static_cast<std::ptrdiff_t>(at);
        // The first part waits answerDelay_, the second waits splitGap_ after it.
        reply.pieces.push_back({answerDelay_, Bytes(bytes.begin(), cut)});
        reply.pieces.push_back({splitGap_, Bytes(cut, bytes.end())});
    } else {
        reply.pieces.push_back({answerDelay_, std::move(bytes)});
    }
    return reply;
}

int SimPrinter::model() const {
    std::lock_guard lock(mutex_);
    return state_.model();
}

std::string SimPrinter::registerText(int number) const {
    std::lock_guard lock(mutex_);
    return commands_.registerText(state_, number).value_or(std::string());
}

void SimPrinter::setRegister(int number, std::string text) {
    std::lock_guard lock(mutex_);
    state_.setRegister(number, std::move(text));
}

void SimPrinter::setStatusBit(int nibble, int bit, bool on) {
    std::lock_guard lock(mutex_);
    state_.setStatusBit(nibble, bit, on);
}

bool SimPrinter::statusBit(int nibble, int bit) const {
    std::lock_guard lock(mutex_);
    return state_.statusBit(nibble, bit);
}

PrinterStatus SimPrinter::status() const {
    std::lock_guard lock(mutex_);
    return state_.status();
}

void SimPrinter::setPrintDuration(std::chrono::milliseconds span) {
    std::lock_guard lock(mutex_);
    state_.setPrintDuration(span);
}

std::vector<PrintedBarcode> SimPrinter::printedBarcodes() const {
    std::lock_guard lock(mutex_);
    return state_.printedBarcodes();
}

void SimPrinter::setDrawerTime(std::chrono::milliseconds span) {
    std::lock_guard lock(mutex_);
    state_.setDrawerTime(span);
}

bool SimPrinter::printing() const {
    std::lock_guard lock(mutex_);
    return state_.printing();
}

int SimPrinter::speed() const {
    std::lock_guard lock(mutex_);
    return state_.speed();
}

void SimPrinter::setSpeed(int speed) {
    std::lock_guard lock(mutex_);
    state_.setSpeed(speed);
    // A speed set directly also drops any speed change still pending.
    state_.setPendingSpeed(0);
}

int SimPrinter::pendingSpeed() const {
    std::lock_guard lock(mutex_);
    return state_.pendingSpeed();
}

void SimPrinter::powerOff() {
    std::lock_guard lock(mutex_);
    state_.powerOff();
}

void SimPrinter::powerOn() {
    std::lock_guard lock(mutex_);
    state_.powerOn();
}

bool SimPrinter::powered() const {
    std::lock_guard lock(mutex_);
    return state_.powered();
}

void SimPrinter::setSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void SimPrinter::silenceNext(int frames) {
    std::lock_guard lock(mutex_);
    // Negative counts become zero.
    silentFrames_ = std::max(0, frames);
}

void SimPrinter::setAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    // Negative delays are raised to zero.
    answerDelay_ = std::max(delay, std::chrono::milliseconds(0));
}

void SimPrinter::setSplitAnswers(std::chrono::milliseconds gap, std::size_t firstPartBytes) {
    std::lock_guard lock(mutex_);
    splitGap_ = std::max(gap, std::chrono::milliseconds(0));
    splitAt_ = firstPartBytes;
}

void SimPrinter::failNext(CommandKey command, int errorCode, int times) {
    std::lock_guard lock(mutex_);
    // times of zero or less adds nothing.
    if (times > 0) {
        failures_.push_back({command, errorCode, times});
    }
}

void SimPrinter::failAlways(CommandKey command, int errorCode) {
    std::lock_guard lock(mutex_);
    // -1 marks the failure as permanent, since answer only counts down positive values.
    failures_.push_back({command, errorCode, -1});
}

void SimPrinter::clearFailures() {
    std::lock_guard lock(mutex_);
    failures_.clear();
    // Also clears a pending checksum fault, so one call undoes every injected failure.
    checksumFault_ = false;
}

void SimPrinter::failNextChecksum() {
    std::lock_guard lock(mutex_);
    checksumFault_ = true;
}

void SimPrinter::setClockInoperative(bool broken) {
    std::lock_guard lock(mutex_);
    state_.setClockInoperative(broken);
}

std::vector<Bytes> SimPrinter::receivedFrames() const {
    std::lock_guard lock(mutex_);
    return {journal_.begin(), journal_.end()};
}

void SimPrinter::clearReceivedFrames() {
    std::lock_guard lock(mutex_);
    journal_.clear();
}

void SimPrinter::registerHandler(std::uint8_t introducer, char letter, int code, Handler handler) {
    std::lock_guard lock(mutex_);
    commands_.registerHandler(introducer, letter, code, std::move(handler));
}

void SimPrinter::registerRegister(int number, RegisterSource source) {
    std::lock_guard lock(mutex_);
    commands_.registerRegister(number, std::move(source));
}

void SimPrinter::update(const std::function<void(SimState&)>& change) {
    std::lock_guard lock(mutex_);
    // change runs under the printer's lock, so it must not call back into this SimPrinter, whose
    // mutex is not recursive.
    change(state_);
}

}  // namespace toolkr::sim
