#pragma once

#include "sim/Answer.h"
#include "sim/AnswerStream.h"
#include "sim/CommandRegistry.h"
#include "sim/HostileAnswers.h"
#include "sim/PrinterModels.h"
#include "sim/PrinterStatusBits.h"
#include "sim/ReadoutAnswerStream.h"
#include "sim/SimState.h"
#include "sim/UploadAssembler.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace toolkr::sim {

// One stretch of an answer: wait `delay`, then send `bytes`.
struct ReplyPiece {
    std::chrono::milliseconds delay{0};
    Bytes bytes;
};

// What the printer does about one received frame. No pieces: it stays silent, and `note`
// says why (switched off, wrong line speed, a silence fault, noise).
struct Reply {
    std::vector<ReplyPiece> pieces;
    std::shared_ptr<AnswerStream> stream;  // the rest, made as the line takes it
    std::string note;  // also what an answered command printed worth a line of the log

    bool silent() const { return pieces.empty() && !stream; }
    // Every byte of the answer; pulls its streams to their end.
    Bytes joined() const;
};

// Hands the reply's stretches in order to `send` (delay, bytes), a stream's as it makes them,
// until `send` returns false. Runs on a wire's thread, outside the printer's lock.
void forEachStretch(const Reply& reply,
                    const std::function<bool(std::chrono::milliseconds, const Bytes&)>& send);

// The simulated KORVEN printer: takes one received frame and decides the answer. It knows
// nothing about ports or threads; SimPortOpener and PtyPrinterServer carry frames to it and
// its answers back, waiting out the reply's delays on the printer's clock. Every method is
// safe from any thread.
class SimPrinter {
  public:
    // `clock` times prints and answer delays; it must outlive the printer and its wires.
    explicit SimPrinter(int modelNumber = kDefaultModel, Clock& clock = systemClock());
    SimPrinter(const SimPrinter&) = delete;
    SimPrinter& operator=(const SimPrinter&) = delete;

    // One burst of bytes from the line, received while the line ran at `lineSpeed` bit/s:
    // taken as one frame, except the pieces of a logo upload, gathered up to its length.
    Reply receive(std::span<const std::uint8_t> frame, int lineSpeed);

    int model() const;
    Clock& clock() const { return clock_; }

    // Registers: the text of answer byte 5 onwards (Windows-1252 bytes). A register computed
    // from the state (066, the printer's clock) keeps being computed whatever is stored.
    std::string registerText(int number) const;
    void setRegister(int number, std::string text);
    // Register 083, six digits such as "010400".
    void setFirmware(std::string sixDigits) { setRegister(83, std::move(sixDigits)); }

    void setStatusBit(int nibble, int bit, bool on);
    void setStatusBit(const PrinterStatusBit& bit, bool on) {
        setStatusBit(bit.nibble, bit.bit, on);
    }
    bool statusBit(int nibble, int bit) const;
    bool statusBit(const PrinterStatusBit& bit) const { return statusBit(bit.nibble, bit.bit); }
    PrinterStatus status() const;
    void setMitMode(bool on) { setStatusBit(kStatusMit, on); }

    void setPrintDuration(std::chrono::milliseconds span);
    // How long the cash drawer stays open after ESC "p100" (2000 ms unless told).
    void setDrawerTime(std::chrono::milliseconds span);
    // Barcodes printed in management reports, oldest first.
    std::vector<PrintedBarcode> printedBarcodes() const;
    bool printing() const;

    int speed() const;
    void setSpeed(int speed);
    int pendingSpeed() const;

    // The power switch; CTS follows it. Switched off the printer answers nothing.
    void powerOff();
    void powerOn();
    bool powered() const;

    // Faults on demand.
    void setSilent(bool silent);                           // answer nothing at all
    void silenceNext(int frames);                          // answer none of the next frames
    void setAnswerDelay(std::chrono::milliseconds delay);  // wait before every answer
    // Send every answer in two parts with `gap` between them (zero: whole answers). The first
    // part has `firstPartBytes` bytes, or half the answer when 0.
    void setSplitAnswers(std::chrono::milliseconds gap, std::size_t firstPartBytes = 0);
    // The next `times` frames that `command` names fail with `errorCode`.
    void failNext(CommandKey command, int errorCode, int times = 1);
    // Every frame that `command` names fails with `errorCode` until clearFailures().
    void failAlways(CommandKey command, int errorCode);
    void clearFailures();
    // The next FS frame is answered as if its checksum had been wrong (error 024).
    void failNextChecksum();
    // The printer's clock stops: fiscal operations fail with 140 and status shows "Erro RTC".
    void setClockInoperative(bool broken);

    // The document station (KR-2400, ORBE 3), empty at start. An authentication sent while
    // it is empty is held: the printer answers it once a document is in.
    void insertDocument();
    void removeDocument();
    bool documentPresent() const;
    // A document goes in by itself this long after an authentication began waiting; and a
    // printed one goes out this long after its printing (none: only by hand).
    void setInsertAfter(std::optional<std::chrono::milliseconds> span);
    void setRemoveAfter(std::optional<std::chrono::milliseconds> span);
    // A jammed mechanism fails authentications (147) until the tool cancels (CAN).
    void setJammed(bool jammed);
    // An authentication waits for its document. The wires call releaseHeld() every
    // kHoldCheckMs of the printer's clock while this holds, and send what it gives.
    bool holding() const;
    Reply releaseHeld();
    static constexpr int kHoldCheckMs = 20;

    // Every answer spoiled on purpose (HostileAnswers), repeatably for one seed; nothing:
    // honest answers again.
    void setHostile(std::optional<std::uint32_t> seed);

    // What the readout being sent now, or the last one, has sent after its header (nothing
    // before the first readout).
    std::optional<ReadoutRecord::Summary> lastReadout() const;

    // How many frames of each command arrived since the printer started, by the command's
    // name ("FS R 200", "ESC 190", "GS 6"; bytes that are no frame count as "ruído").
    std::map<std::string, int> commandCounts() const;

    // The frames received, oldest first (at most kJournalSize are kept).
    static constexpr std::size_t kJournalSize = 1000;
    std::vector<Bytes> receivedFrames() const;
    void clearReceivedFrames();

    // For command families added later and their tests: more handlers, and direct access to
    // the state under the printer's lock.
    void registerHandler(std::uint8_t introducer, char letter, int code, Handler handler);
    void registerRegister(int number, RegisterSource source);
    void update(const std::function<void(SimState&)>& change);

  private:
    struct Failure {
        CommandKey command;
        int errorCode;
        int remaining;  // -1: always
    };

    Bytes answer(const Request& request);
    Reply shape(Bytes answer) const;

    Clock& clock_;
    mutable std::mutex mutex_;
    SimState state_;
    CommandRegistry commands_;
    std::deque<Bytes> journal_;
    bool silent_ = false;
    int silentFrames_ = 0;
    std::chrono::milliseconds answerDelay_{0};
    std::chrono::milliseconds splitGap_{0};
    std::size_t splitAt_ = 0;
    std::vector<Failure> failures_;
    bool checksumFault_ = false;
    UploadAssembler upload_;
    std::unique_ptr<HostileAnswers> hostile_;
    std::map<std::string, int> counts_;
};

// Splits a frame into its parts; false for bytes that are no frame of the family.
bool parseRequest(std::span<const std::uint8_t> frame, Request& request);

}  // namespace toolkr::sim
