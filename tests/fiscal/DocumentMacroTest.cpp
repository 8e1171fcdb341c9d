// The non-fiscal documents recorded as a macro and played back on another printer whose COO
// counter is ahead: the card receipt and its reversal follow the documents of the playback,
// not the numbers of the recording.

#include "fiscal/CouponSteps.h"
#include "fiscal/DocumentSteps.h"
#include "fiscal/MacroRecorder.h"
#include "fiscal/ThreadAutenticacao.h"
#include "fiscal/ThreadMacroPlay.h"
#include "fiscal/TicketSteps.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/ManualClock.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

// A session on an ORBE 3 whose prints end at once and whose station takes a document 300 ms
// after an authentication begins waiting.
struct DocumentBench {
    // Both benches take the same clock, so recording and playback run on one time source.
    explicit DocumentBench(Clock& clock)
        : printer(ModelOrbe3, clock),
          opener(printer, "COM1"),
          session(clock, messages, settings, opener) {
        // With zero print time and a 300 ms insert delay, an authentication waits briefly and then
        // finds its document.
        printer.setPrintDuration(std::chrono::milliseconds(0));
        printer.setInsertAfter(std::chrono::milliseconds(300));
        // The simulated port is opened at 9600, and the printer is marked connected and identified
        // with model and firmware, so the steps find a printer to talk to.
        EXPECT_EQ(link().OpenPort("COM1", 9600), 0) << link().lastOpenError();
        link().printer().setConnected(true);
        link().printer().update([](PrinterInfo& info) {
            info.model = ModelOrbe3;
            info.firmwareVersion = 10400;
            info.identified = true;
        });
    }

    // The link lives in the session's printer, and every step and the macro player go through it.
    Link& link() { return session.printer.link; }

    // What the printer received, as "F212" for FS frames of letter F and "ESC Y" for
    // authentications; register reads and status polls left out.
    std::vector<std::string> commands() const {
        std::vector<std::string> names;
        for (const auto& frame : printer.receivedFrames()) {
            if (frame.size() >= 3 && frame[0] == kFs && frame[1] == 'F') {
                // std::to_string on the code byte gives its decimal value, so code 212 is named
                // F212.
                names.push_back("F" + std::to_string(frame[2]));
            } else if (frame.size() >= 2 && frame[0] == kEsc) {
                names.push_back(std::string("ESC ") + static_cast<char>(frame[1]));
            }
        }
        return names;
    }

    // The fields of the first FS 'F' `code` frame received, checksum left out.
    std::string fieldsOf(std::uint8_t code) const {
        for (const auto& frame : printer.receivedFrames()) {
            if (frame.size() > 3 && frame[0] == kFs && frame[1] == 'F' && frame[2] == code) {
                // Drops the FS, F and code at the front and the checksum at the end. If no such
                // frame was received, the result is empty.
                return {frame.begin() + 3, frame.end() - 1};
            }
        }
        return {};
    }

    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    Session session;
};

// Every non-fiscal document as a bench technician issues them; the COOs it got.
struct IssuedNumbers {
    // The COOs of the fiscal coupon and of the card receipt as the recording printer returned
    // them, used to work out where playback must land.
    std::string cf;
    std::string ccd;
};

IssuedNumbers issueEveryDocument(Link& link) {
    // A step that is not Accepted fails the test, but the sequence goes on, so the later documents
    // still run and appear in the command lists.
    const auto accepted = [&](StepResult step, const char* what) {
        EXPECT_EQ(step, StepResult::Accepted) << what;
    };
    IssuedNumbers issued;
    std::string coo;
    std::string subtotal;
    CmdKR11::Balance balance;
    // This coupon's COO goes into the shared scratch string, since only the fiscal coupon and card
    // receipt numbers are checked later.
    accepted(openCouponStep(link, CmdKR11::OpeningMode::NonFiscalCoupon, std::nullopt, coo), "CNF");
    accepted(nonFiscalItemStep(link, "03", "00000005000", {}), "CNF item");
    accepted(totalizeStep(link, {}, subtotal), "CNF totalized");
    accepted(payStep(link, "01", "000000005000", {}, balance), "CNF paid");
    accepted(closeStep(link, false, 0, {}), "CNF closed");

    accepted(openCouponStep(link, CmdKR11::OpeningMode::FiscalCoupon, std::nullopt, issued.cf),
             "CF");
    SaleRequest sale;
    sale.taxCode = "01";
    sale.quantity = "0001000";
    sale.unitPrice = "00001000";
    sale.unit = QStringLiteral("pc");
    sale.description = QStringLiteral("ITEM");
    accepted(sellItemStep(link, sale), "CF item");
    accepted(totalizeStep(link, {}, subtotal), "CF totalized");
    accepted(payStep(link, "03", "000000001000", {}, balance), "CF paid by card");
    accepted(closeStep(link, false, 0, {}), "CF closed");

    // The card receipt names the fiscal coupon just issued by its COO, so on playback this field
    // has to follow the new printer's coupon.
    accepted(emitCardReceiptStep(link, {"03", "02", issued.cf, "000000001000", std::nullopt},
                                 issued.ccd),
             "CCD");
    accepted(cardReceiptTextStep(link, QStringLiteral("Via do cliente\r\n"), '3'), "CCD text");
    accepted(closeCardReceiptStep(link), "CCD closed");
    accepted(cardReceiptCopyStep(link, std::nullopt), "CCD copy");
    accepted(closeCardReceiptStep(link), "CCD copy closed");
    accepted(reprintCardReceiptStep(link), "CCD reprinted");
    std::string reversal;
    // The reversal names the card receipt by its COO, which is the second number playback must
    // follow.
    accepted(reverseCardReceiptStep(link, issued.ccd, std::nullopt, reversal), "CCD reversed");

    accepted(openManagementReportStep(link, "01", coo), "RG");
    accepted(managementReportTextStep(link, QStringLiteral("Linha 1\r\n"), '0'), "RG text");
    accepted(closeManagementReportStep(link), "RG closed");
    accepted(cashMovementStep(link, CmdKR11::CashMovement::Withdrawal, "00000001000",
                              QStringLiteral("Troco\r\n")),
             "withdrawal");
    accepted(cashMovementStep(link, CmdKR11::CashMovement::Supply, "00000005000", {}), "supply");
    // The callback always returns false, and the expected outcome is Authenticated, reached once
    // the simulated station takes the document.
    EXPECT_EQ(Authenticate(link, {CmdKR11::AuthenticationSide::Left, QStringLiteral("PAGO")},
                           [] { return false; }),
              AuthenticationOutcome::Authenticated);

    TicketOpening trip;
    trip.origin = QStringLiteral("Cidade Origem");
    trip.originState = QStringLiteral("SP");
    trip.destination = QStringLiteral("Curitiba");
    trip.destinationState = QStringLiteral("PR");
    trip.route = QStringLiteral("Nome do trajeto");
    trip.platform = QStringLiteral("P001");
    trip.seat = QStringLiteral("001");
    trip.boarding = "13122026081500";
    accepted(openTicketStep(link, trip, coo), "CFBP");
    accepted(sellTicketStep(link, "01", "00008990", {}, QStringLiteral("Passagem")), "CFBP item");
    accepted(totalizeStep(link, {}, subtotal), "CFBP totalized");
    accepted(payStep(link, "01", "000000008990", {}, balance), "CFBP paid");
    accepted(closeStep(link, false, 0, {}), "CFBP closed");
    return issued;
}

TEST(DocumentMacro, PlaybackFollowsThePrinterWhoseCounterIsAhead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("documentos.b2k"));
    ManualClock clock(20);

    DocumentBench recording(clock);
    MacroRecorder recorder(recording.link());
    // Recording starts before the first document, so every frame of issueEveryDocument lands in
    // the file.
    ASSERT_TRUE(recorder.start(path, ModelOrbe3, QStringLiteral("32")));
    const IssuedNumbers recorded = issueEveryDocument(recording.link());
    recorder.stop();
    EXPECT_TRUE(recording.messages.errors().isEmpty())
        << recording.messages.errors().join(" | ").toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray macro = file.readAll();
    // The authentication's "00000" (KR-070 emulation) keeps it in the recording.
    EXPECT_TRUE(macro.contains("[ESC][089]PAGO[LF]\r\n")) << macro.toStdString();
    EXPECT_TRUE(macro.endsWith(":FIM:"));

    constexpr int kAhead = 100;
    DocumentBench playback(clock);
    // Moving the playback printer's counter on 100 times puts every COO it issues 100 ahead of the
    // recording's.
    playback.printer.update([](sim::SimState& state) {
        for (int i = 0; i < kAhead; ++i) {
            state.nextCoo();
        }
    });
    int finished = 0;
    std::vector<int> runsLeft;
    // One run of the macro. The callbacks log the runs left after each pass and count finishes,
    // and run() is called directly on this thread.
    ThreadMacroPlay player(playback.session, macro, 1,
                           {[&](int left) { runsLeft.push_back(left); }, [&] { ++finished; }});
    player.run();

    EXPECT_EQ(finished, 1);
    EXPECT_EQ(runsLeft, std::vector<int>{0});  // the whole file played
    EXPECT_TRUE(playback.messages.shown().empty())
        << playback.messages.errors().join(" | ").toStdString();
    // Every document, as issued: CNF, CF, the card receipt to its reversal, the report, the
    // withdrawal and supply, the authentication and the ticket coupon.
    const std::vector<std::string> issued = {
        "F219", "F220", "F223", "F225",  "F226", "F200", "F201", "F206", "F209", "F210",
        "F212", "F213", "F214", "F215",  "F214", "F217", "F218", "F214", "F230", "F231",
        "F232", "F227", "F236", "ESC Y", "F239", "F237", "F238", "F206", "F209", "F210"};
    // Both printers must receive the same command sequence, since playback resends every recorded
    // frame and changes only the numbers inside them.
    EXPECT_EQ(recording.commands(), issued);
    EXPECT_EQ(playback.commands(), issued);
    // For example, a recorded coupon 000002 must appear in playback as 000102.
    const int cf = std::stoi(recorded.cf) + kAhead;
    const int ccd = std::stoi(recorded.ccd) + kAhead;
    const auto sixDigits = [](int number) {
        return QStringLiteral("%1").arg(number, 6, 10, QLatin1Char('0')).toStdString();
    };
    // In the F212 fields, the method and installments take four bytes, so the coupon's COO is at
    // bytes 4 to 9. In F218, the reversed COO comes first.
    EXPECT_EQ(playback.fieldsOf(212).substr(4, 6), sixDigits(cf));
    EXPECT_EQ(playback.fieldsOf(218).substr(0, 6), sixDigits(ccd));
    // The session's own record of the last card receipt follows playback too.
    EXPECT_EQ(playback.session.printer.lastCcdCoo(), sixDigits(ccd));
}

}  // namespace
}  // namespace toolkr::testing
