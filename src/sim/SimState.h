#pragma once

#include "platform/Clock.h"
#include "sim/AnswerStream.h"
#include "sim/BarcodeText.h"
#include "sim/CardReceipts.h"
#include "sim/ChequeState.h"
#include "sim/DocumentStation.h"
#include "sim/FiscalDocument.h"
#include "sim/MfdContents.h"
#include "sim/PrinterStatusBits.h"

#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolkr::sim {

class ReadoutRecord;

// Everything the simulated printer remembers. Command handlers read and change it on the
// printer's thread while the printer is locked; nothing here locks by itself.
class SimState {
  public:
    // A freshly made printer of `modelNumber` (1..9) at 9600 bit/s, switched on, with every
    // register the tool reads set to a plausible value. Its prints take their time on `clock`,
    // which must outlive it.
    explicit SimState(int modelNumber, Clock& clock = systemClock());

    int model() const { return model_; }

    // Registers hold the bytes the printer sends from answer byte 5 on (Windows-1252 text or
    // binary). A register never set is empty.
    const std::string& storedRegister(int number) const;
    bool hasRegister(int number) const { return registers_.contains(number); }
    void setRegister(int number, std::string text) { registers_[number] = std::move(text); }

    // Register 083 as a number: "010300" gives 10300.
    int firmwareVersion() const;

    // Status bits as set; the printing bit (nibble 6 bit 1) also shows while a print runs.
    void setStatusBit(int nibble, int bit, bool on);
    void setStatusBit(const PrinterStatusBit& bit, bool on) {
        setStatusBit(bit.nibble, bit.bit, on);
    }
    bool statusBit(int nibble, int bit) const;
    bool statusBit(const PrinterStatusBit& bit) const { return statusBit(bit.nibble, bit.bit); }
    PrinterStatus status() const;

    // Printing: the status reports it for printDuration() of the printer's clock after
    // startPrinting().
    void startPrinting() { printingUntilMs_ = clock_->tickMs() + printDuration_.count(); }
    bool printing() const { return clock_->tickMs() < printingUntilMs_; }
    void setPrintDuration(std::chrono::milliseconds span) { printDuration_ = span; }

    // The cash drawer: ESC "p100" opens it for drawerTime of the printer's clock, shown as
    // nibble 5 bit 8 of the status meanwhile.
    void openDrawer() { drawerOpenUntilMs_ = clock_->tickMs() + drawerTime_.count(); }
    bool drawerOpen() const { return clock_->tickMs() < drawerOpenUntilMs_; }
    void setDrawerTime(std::chrono::milliseconds span) { drawerTime_ = span; }

    // Barcodes printed in management reports, oldest first.
    void addPrintedBarcode(PrintedBarcode barcode) {
        note_ = barcode.describe();
        printedBarcodes_.push_back(std::move(barcode));
    }
    const std::vector<PrintedBarcode>& printedBarcodes() const { return printedBarcodes_; }
    // What the last command did worth a line of the log; taken once.
    std::string takeNote() { return std::exchange(note_, {}); }
    void setNote(std::string note) { note_ = std::move(note); }

    // The printer's clock, in milliseconds: what timed parts of the state run on.
    std::int64_t tickMs() const { return clock_->tickMs(); }

    // The document station (KR-2400 and ORBE 3). Its sensors show in the status: nibble 5
    // bits 2 and 1 are set while it is empty.
    DocumentStation& station() { return station_; }
    const DocumentStation& station() const { return station_; }

    // The line speed the printer listens and answers at, and one that waits for the next
    // power-on (0 when none).
    int speed() const { return speed_; }
    void setSpeed(int speed) { speed_ = speed; }
    int pendingSpeed() const { return pendingSpeed_; }
    void setPendingSpeed(int speed) { pendingSpeed_ = speed; }
    // True when a new speed takes effect only after the printer was switched off and on:
    // the KR-11 and KR-2400 before firmware 01.04.00 (see PrinterModels).
    bool speedNeedsPowerCycle() const;

    bool powered() const { return powered_; }
    void powerOff();
    void powerOn();

    // While set, fiscal operations (FS 'F') fail with "Relógio inoperante".
    bool clockInoperative() const { return clockInoperative_; }
    void setClockInoperative(bool broken);

    // The code ESC 190 (the emulation change) refuses with, as ":E" and two digits; 0 when it
    // accepts.
    int emulationRefusal() const { return emulationRefusal_; }
    void setEmulationRefusal(int code) { emulationRefusal_ = code; }

    // Promotional bitmaps 1..5 as uploaded (the data after the bitmap number).
    std::map<int, std::string>& promotionalBitmaps() { return promotionalBitmaps_; }
    const std::map<int, std::string>& promotionalBitmaps() const { return promotionalBitmaps_; }

    // The bank table as last taken: bank number -> its record (BankTable.h).
    std::map<int, std::string>& chequeBanks() { return chequeBanks_; }
    const std::map<int, std::string>& chequeBanks() const { return chequeBanks_; }
    // The check in hand (KR-2400 and ORBE 3).
    SimCheque& cheque() { return cheque_; }
    const SimCheque& cheque() const { return cheque_; }

    // Difference between the printer's clock and the PC's, in seconds.
    std::chrono::seconds clockOffset() const { return clockOffset_; }
    void setClockOffset(std::chrono::seconds offset) {
        clockOffset_ = offset;
        clockOffsetRestMs_ = 0;
    }
    // Setting the clock starts it at the whole second given, whatever fraction of a second
    // the PC was in: the offset then has milliseconds too.
    void setClockTo(const QDateTime& moment) {
        const qint64 ms = clock_->now().msecsTo(moment);
        clockOffset_ = std::chrono::seconds(ms / 1000);
        clockOffsetRestMs_ = ms % 1000;
    }
    // The printer's date and time: the PC's (as its clock tells it) plus the offset.
    QDateTime printerNow() const {
        return clock_->now().addMSecs(static_cast<qint64>(clockOffset_.count()) * 1000 +
                                      clockOffsetRestMs_);
    }
    // A text register 066 answers instead of the clock (a broken or odd clock) until the
    // clock is set; empty for none.
    const std::string& clockText() const { return clockText_; }
    void setClockText(std::string text) { clockText_ = std::move(text); }

    // The MFD's serial number as FS 'R' 201 "0020000000" answers it, and whether the printer
    // answers that read at all.
    const std::string& mfdSerial() const { return mfdSerial_; }
    void setMfdSerial(std::string serial) { mfdSerial_ = std::move(serial); }
    bool mfdSerialAnswered() const { return mfdSerialAnswered_; }
    void setMfdSerialAnswered(bool answered) { mfdSerialAnswered_ = answered; }

    // The passwords the maker gave for this printer: the user recording's (FS 'M' 208) and
    // the MFD registration's (FS 'M' 207).
    const std::string& userPassword() const { return userPassword_; }
    void setUserPassword(std::string password) { userPassword_ = std::move(password); }
    const std::string& mfdPassword() const { return mfdPassword_; }
    void setMfdPassword(std::string password) { mfdPassword_ = std::move(password); }

    // The MFDs registered in this printer, oldest first, as the memory read FS 'R' 201
    // "0010002" lists them: 32 bytes a record (identification, user, BCD date and time).
    // A new printer lists an earlier MFD and its current one.
    std::vector<std::string>& mfdRegistrations() { return mfdRegistrations_; }
    const std::vector<std::string>& mfdRegistrations() const { return mfdRegistrations_; }

    // The document in progress: empty for none, otherwise its kind ("RG" for a management
    // report). The status shows "Documento aberto" while one is.
    const std::string& openDocument() const { return openDocument_; }
    void setOpenDocument(std::string kind);

    // The COO of the last document printed; each new document takes the next.
    int lastCoo() const { return lastCoo_; }
    int nextCoo() { return ++lastCoo_; }
    void setLastCoo(int coo) { lastCoo_ = coo; }
    // A document printed now: it takes the next COO and goes into the MFD as a document of
    // `mfdKind` (its readout filter position), whose bytes move registers 106 and 103.
    int issueDocument(int mfdKind);
    // `bytes` more written into the MFD: the high pointer (106) moves on and the free share
    // (103, in hundredths of a percent of the size in 104) falls; nothing past the size.
    void storeInMfd(std::uint64_t bytes);

    // The fiscal or non-fiscal coupon in progress: items, totals and payments.
    FiscalDocument& fiscalDocument() { return fiscalDocument_; }
    const FiscalDocument& fiscalDocument() const { return fiscalDocument_; }

    // The state a passenger-ticket coupon's trip starts in (FS 'F' 239); empty: the
    // printer's own (register 143).
    std::string& ticketOriginState() { return ticketOriginState_; }

    // The last fiscal coupon's payments and the card receipts linked to them.
    CardReceiptLedger& cardReceipts() { return cardReceipts_; }
    const CardReceiptLedger& cardReceipts() const { return cardReceipts_; }
    // The detail-tape memory's documents and the reductions they include.
    MfdContents& mfd() { return mfd_; }
    const MfdContents& mfd() const { return mfd_; }

    // More of the answer to the command being handled, each after its pause: a handler that
    // answers in several bursts (a readout) or late (a print) queues them here.
    struct LaterPiece {
        std::chrono::milliseconds delay{0};
        std::vector<std::uint8_t> bytes;
    };
    void answerLater(std::chrono::milliseconds delay, std::vector<std::uint8_t> bytes) {
        laterPieces_.push_back({delay, std::move(bytes)});
    }
    std::vector<LaterPiece> takeLaterPieces() { return std::exchange(laterPieces_, {}); }
    // The rest of the answer, after the pieces, made as the line takes it (a readout of any
    // size).
    void streamLater(std::shared_ptr<AnswerStream> stream) { laterStream_ = std::move(stream); }
    std::shared_ptr<AnswerStream> takeLaterStream() { return std::exchange(laterStream_, {}); }

    // The record of the readout being sent now or last (null before the first).
    const std::shared_ptr<ReadoutRecord>& lastReadout() const { return lastReadout_; }
    void setLastReadout(std::shared_ptr<ReadoutRecord> record) { lastReadout_ = std::move(record); }

    std::chrono::milliseconds printDuration() const { return printDuration_; }

  private:
    static constexpr std::int64_t kNotPrinting = std::numeric_limits<std::int64_t>::min();

    int model_;
    Clock* clock_;
    std::map<int, std::string> registers_;
    PrinterStatus status_{};
    std::chrono::milliseconds printDuration_{1500};
    std::int64_t printingUntilMs_ = kNotPrinting;
    std::chrono::milliseconds drawerTime_{2000};
    std::int64_t drawerOpenUntilMs_ = kNotPrinting;
    std::vector<PrintedBarcode> printedBarcodes_;
    std::string note_;
    int speed_ = 9600;
    int pendingSpeed_ = 0;
    bool powered_ = true;
    bool clockInoperative_ = false;
    int emulationRefusal_ = 0;
    std::map<int, std::string> promotionalBitmaps_;
    std::map<int, std::string> chequeBanks_;
    SimCheque cheque_;
    std::chrono::seconds clockOffset_{0};
    qint64 clockOffsetRestMs_ = 0;
    std::string clockText_;
    std::string mfdSerial_;
    bool mfdSerialAnswered_ = true;
    std::string userPassword_ = "12345678";
    std::string mfdPassword_ = "87654321";
    std::vector<std::string> mfdRegistrations_;
    std::string openDocument_;
    int lastCoo_ = 0;
    FiscalDocument fiscalDocument_;
    CardReceiptLedger cardReceipts_;
    std::string ticketOriginState_;
    MfdContents mfd_;
    DocumentStation station_;
    std::vector<LaterPiece> laterPieces_;
    std::shared_ptr<AnswerStream> laterStream_;
    std::shared_ptr<ReadoutRecord> lastReadout_;
};

// One MFD registration record of 32 bytes: the identification (20 characters), the user
// number, then day, month, year, hour, minute and second as BCD bytes; the hour's top bit
// marks daylight-saving time.
std::string mfdRegistrationRecord(const std::string& identification, int user, int day, int month,
                                  int year, int hour, int minute, int second,
                                  bool daylightSaving = false);

}  // namespace toolkr::sim
