// The simulated printer's document station: which models and sides authenticate, the answer
// layouts by emulation, the authentication held until a document comes in, its timers, CAN,
// the status sensors and the control lines; then the held answer over both wires.

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Models.h"
#include "link/PrinterState.h"
#include "sim/PrinterModels.h"
#include "sim/SimControl.h"
#include "sim/SimPrinter.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;
using sim::Bytes;

// Line speed passed with every frame sent to the simulated printer in these tests.
constexpr int kStationLine = 9600;
// Register 138 values that select the emulation: all blanks for the printer's own mode, or the
// padded name of the mode it imitates.
constexpr const char* kNative = "          ";
constexpr const char* kMode2 = "    KR-070";
constexpr const char* kMode3 = "     KR-03";

// ESC, the side letter, the text, then LF for the sides or 255 for the front slip.
Bytes authentication(char side, const std::string& text = "PAGO") {
    Bytes frame{27, static_cast<std::uint8_t>(side)};
    frame.insert(frame.end(), text.begin(), text.end());
    // The front slip '}' ends with byte 255; the side stations end with LF.
    frame.push_back(side == '}' ? 255 : 10);
    return frame;
}

// A lone CAN byte (24).
const Bytes kCan{24};

std::string answerText(const sim::Reply& reply) {
    const Bytes joined = reply.joined();
    return {joined.begin(), joined.end()};
}

// The station's two sensor bits, nibble 5 bits 2 and 1.
bool sensorsShowEmpty(const sim::SimPrinter& printer) {
    // Both bits set means the station is empty. Models without a station leave both bits clear.
    return printer.statusBit(5, 2) && printer.statusBit(5, 1);
}

TEST(DocumentStation, AnswersByModelSideAndEmulation) {
    struct Case {
        const char* what;
        int model;
        const char* firmware;
        const char* emulation;
        char side;
        bool jammed;
        std::string answer;
    };
    // Own mode answers ACK, seven digits and the side letter. KR-070 mode answers ACK and five
    // digits. KR-03 mode reports errors as ":E" and a code. Code 74 appears for models without a
    // station, 47 for a jam, and 73 for the front slip on a KR-2400 at firmware 010200.
    const Case cases[] = {
        {"right side, own mode", ModelOrbe3, "010400", kNative, 'y', false,
         std::string("\x06"
                     "0000000y")},
        {"left side, KR-070", ModelOrbe3, "010400", kMode2, 'Y', false,
         "\x06"
         "00000"},
        {"front slip, KR-03", ModelOrbe3, "010400", kMode3, '}', false,
         "\x06"
         "00000"},
        {"front slip on a KR-2400 at 10300", ModelKR2400, "010300", kNative, '}', false,
         "\x06"
         "0000000}"},
        {"front slip on a KR-2400 at 10200", ModelKR2400, "010200", kNative, '}', false,
         "\x06"
         "0017300}"},
        {"front slip on a KR-2400 at 10200, KR-070", ModelKR2400, "010200", kMode2, '}', false,
         "\x06"
         "07300"},
        {"no station, own mode", ModelKR35H, "010400", kNative, 'y', false,
         "\x06"
         "0017400y"},
        {"no station, KR-070", ModelKR35H, "010400", kMode2, 'y', false,
         "\x06"
         "07400"},
        {"no station, KR-03", ModelKR11, "010400", kMode3, 'Y', false, ":E74"},
        {"jammed, own mode", ModelOrbe3, "010400", kNative, 'y', true,
         "\x06"
         "0014700y"},
        {"jammed, KR-070", ModelOrbe3, "010400", kMode2, 'y', true,
         "\x06"
         "04700"},
        {"jammed, KR-03", ModelKR2400, "010300", kMode3, 'Y', true, ":E47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock;
        sim::SimPrinter printer(c.model, clock);
        printer.setFirmware(c.firmware);
        printer.setRegister(138, c.emulation);
        printer.setJammed(c.jammed);
        // The document is already in, so each authentication is answered at once and nothing stays
        // held.
        printer.insertDocument();
        EXPECT_EQ(answerText(printer.receive(authentication(c.side), kStationLine)), c.answer);
        EXPECT_FALSE(printer.holding());
    }
}

TEST(DocumentStation, AuthenticationWaitsForTheDocument) {
    ManualClock clock;
    sim::SimPrinter printer(ModelOrbe3, clock);
    printer.setRegister(138, kMode2);
    EXPECT_FALSE(printer.documentPresent());
    EXPECT_TRUE(sensorsShowEmpty(printer));

    // With no document the answer is held and the receive returns nothing.
    EXPECT_TRUE(printer.receive(authentication('y'), kStationLine).silent());
    EXPECT_TRUE(printer.holding());
    // The printer keeps reading the line meanwhile; the hold stays.
    EXPECT_EQ(
        printer.receive(Frame::fs('R', 200).digits("082", 3).bytes(), kStationLine).joined().size(),
        11u);
    // A minute later, without a document, the held answer still does not come out.
    clock.advance(60'000);
    EXPECT_TRUE(printer.releaseHeld().silent());
    EXPECT_TRUE(printer.holding());

    printer.insertDocument();
    EXPECT_FALSE(sensorsShowEmpty(printer));
    EXPECT_EQ(answerText(printer.releaseHeld()),
              "\x06"
              "00000");
    EXPECT_FALSE(printer.holding());
    // The held answer is released once; a second release returns nothing.
    EXPECT_TRUE(printer.releaseHeld().silent());  // answered once
    EXPECT_TRUE(printer.printing());
    // The document stays in: the next one answers at once.
    EXPECT_FALSE(printer.receive(authentication('Y'), kStationLine).silent());
    printer.removeDocument();
    EXPECT_TRUE(sensorsShowEmpty(printer));
}

TEST(DocumentStation, TimersPutTheDocumentInAndTakeItOut) {
    ManualClock clock;
    sim::SimPrinter printer(ModelKR2400, clock);
    printer.setRegister(138, kNative);
    printer.setInsertAfter(300ms);
    printer.setRemoveAfter(500ms);
    // Nothing goes in before an authentication waits.
    clock.advance(1000);
    EXPECT_FALSE(printer.documentPresent());

    EXPECT_TRUE(printer.receive(authentication('y'), kStationLine).silent());
    // At 299 ms the document is not yet in; one more millisecond brings it in.
    clock.advance(299);
    EXPECT_TRUE(printer.releaseHeld().silent());
    EXPECT_TRUE(sensorsShowEmpty(printer));
    clock.advance(1);
    EXPECT_FALSE(sensorsShowEmpty(printer));  // in at 300 ms, whoever looks first
    EXPECT_EQ(answerText(printer.releaseHeld()),
              "\x06"
              "0000000y");

    // The 500 ms removal counts from the printing at 300 ms. The document is still in at 499 ms
    // and out at 500.
    clock.advance(499);
    EXPECT_TRUE(printer.documentPresent());
    clock.advance(1);
    EXPECT_FALSE(printer.documentPresent());
    EXPECT_TRUE(sensorsShowEmpty(printer));

    // A document put in by hand and printed goes out by the same timer.
    printer.insertDocument();
    EXPECT_FALSE(printer.receive(authentication('Y'), kStationLine).silent());
    clock.advance(500);
    EXPECT_FALSE(printer.documentPresent());
}

TEST(DocumentStation, SensorsShowOnlyOnStationModels) {
    for (const int model :
         {ModelKR11, ModelKR11Usb, ModelKR35L, ModelKR35H, ModelKR35M, ModelOrbe1, ModelOrbe2}) {
        sim::SimPrinter printer(model);
        EXPECT_FALSE(printer.statusBit(5, 2)) << model;
        EXPECT_FALSE(printer.statusBit(5, 1)) << model;
    }
    for (const int model : {ModelKR2400, ModelOrbe3}) {
        sim::SimPrinter printer(model);
        EXPECT_TRUE(sensorsShowEmpty(printer)) << model;
    }
}

TEST(DocumentStation, CancelDropsTheHoldAndTheJamAndIsAlwaysAnswered) {
    ManualClock clock;
    sim::SimPrinter printer(ModelOrbe3, clock);
    printer.setRegister(138, kNative);
    // The CAN answer in own mode is ACK, five digits, two more digits, and the CAN byte itself.
    const std::string canAnswer = std::string("\x06") + "00000" + "00" + '\x18';

    // CAN is answered even when nothing waits.
    EXPECT_EQ(answerText(printer.receive(kCan, kStationLine)), canAnswer);  // nothing to cancel

    EXPECT_TRUE(printer.receive(authentication('y'), kStationLine).silent());
    EXPECT_EQ(answerText(printer.receive(kCan, kStationLine)), canAnswer);
    EXPECT_FALSE(printer.holding());
    printer.insertDocument();
    // After CAN the dropped authentication stays silent even when the document arrives.
    EXPECT_TRUE(printer.releaseHeld().silent());  // the cancelled one never answers

    printer.setJammed(true);
    EXPECT_EQ(answerText(printer.receive(authentication('y'), kStationLine)),
              "\x06"
              "0014700y");
    // A jam makes each authentication answer 47 at once, and the jam stays until cleared.
    EXPECT_EQ(answerText(printer.receive(authentication('y'), kStationLine)),
              "\x06"
              "0014700y");
    // CAN also clears the jam, so the next authentication answers cleanly.
    EXPECT_EQ(answerText(printer.receive(kCan, kStationLine)), canAnswer);
    EXPECT_EQ(answerText(printer.receive(authentication('y'), kStationLine)),
              "\x06"
              "0000000y");

    // A jam shows when the held authentication's document comes in.
    printer.removeDocument();
    printer.setJammed(true);
    // With no document the jammed authentication is held, and the jam code only shows on release.
    EXPECT_TRUE(printer.receive(authentication('y'), kStationLine).silent());
    printer.insertDocument();
    EXPECT_EQ(answerText(printer.releaseHeld()),
              "\x06"
              "0014700y");

    // Switched off, the printer forgets the authentication it held.
    printer.removeDocument();
    EXPECT_TRUE(printer.receive(authentication('y'), kStationLine).silent());
    // A power cycle drops the held authentication.
    printer.powerOff();
    printer.powerOn();
    EXPECT_FALSE(printer.holding());
}

TEST(DocumentStation, ControlLinesMoveTheDocumentAndTheJam) {
    sim::SimPrinter printer(ModelOrbe3);
    const struct {
        const char* line;
        bool present;
        bool jammedAnswer;
    } steps[] = {
        {"insert", true, false}, {"remove", false, false}, {"jam on", false, true},
        {"insert", true, true},  {"jam off", true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        // Each line is one control command. The steps show that "insert", "remove", "jam on" and
        // "jam off" change the printer at once.
        const sim::ControlOutcome outcome =
            sim::runControlLine(QString::fromLatin1(step.line), printer, nullptr);
        EXPECT_TRUE(outcome.done) << outcome.problem.toStdString();
        EXPECT_EQ(printer.documentPresent(), step.present);
        if (step.present) {
            EXPECT_EQ(answerText(printer.receive(authentication('y'), kStationLine)),
                      step.jammedAnswer ? "\x06"
                                          "04700"
                                        : "\x06"
                                          "00000");
        }
    }
    EXPECT_TRUE(sim::controlHelp().contains(QStringLiteral("insert")));
    // Text after the command word is refused.
    EXPECT_FALSE(sim::runControlLine(QStringLiteral("insert now"), printer, nullptr).done);
}

// Through the tool's link: the held answer reaches the tool once the document is in, on
// either wire, and a CAN while waiting gets its own answer and no other.
class StationWire : public ::testing::TestWithParam<Wire> {};

INSTANTIATE_TEST_SUITE_P(Wires, StationWire, ::testing::Values(Wire::InProcess, Wire::Pty),
                         [](const auto& wire) {
                             // The names become the test suffixes.
                             return wire.param == Wire::InProcess ? "InProcess" : "Pty";
                         });

std::string received(Link& link, int count) {
    // Copies the first count bytes of the link's last response.
    return {link.response().begin(), link.response().begin() + count};
}

TEST_P(StationWire, HeldAnswerComesWhenTheDocumentGoesIn) {
    // The clock is built with a different argument for each wire; the tests then read its
    // milliseconds through tickMs.
    ManualClock clock(GetParam() == Wire::InProcess ? 5 : 2);
    SimRig rig(GetParam(), ModelOrbe3, clock);
    rig.printer.setRegister(138, kMode2);
    ASSERT_TRUE(rig.open());
    const Bytes frame = authentication('Y');

    rig.link.SendFrame(frame.data(), frame.size());
    // Short reads return no bytes while the answer is held.
    EXPECT_EQ(rig.link.ReadResponse(WaitShort), 0);
    EXPECT_EQ(rig.link.ReadResponse(WaitShort), 0);
    rig.printer.insertDocument();
    // Putting the document in releases the held KR-070 answer on the next read.
    const int count = rig.link.ReadResponse(WaitDefault);
    EXPECT_EQ(received(rig.link, count),
              "\x06"
              "00000");

    // By itself 300 ms after the wait began.
    rig.printer.removeDocument();
    rig.printer.setInsertAfter(300ms);
    const std::int64_t sent = clock.tickMs();
    rig.link.SendFrame(frame.data(), frame.size());
    // No document is inserted by hand; the 300 ms insert timer must release the answer during this
    // read.
    const int late = rig.link.ReadResponse(WaitDefault);
    EXPECT_EQ(received(rig.link, late),
              "\x06"
              "00000");
    // Time passed while the link read, and the answer came no sooner than 300 ms after sending.
    EXPECT_GE(clock.tickMs() - sent, 300);
}

TEST_P(StationWire, CancelWhileWaitingGetsOneAnswer) {
    ManualClock clock(GetParam() == Wire::InProcess ? 5 : 2);
    SimRig rig(GetParam(), ModelKR2400, clock);
    rig.printer.setRegister(138, kMode2);
    ASSERT_TRUE(rig.open());
    const Bytes frame = authentication('y');
    rig.link.SendFrame(frame.data(), frame.size());
    EXPECT_EQ(rig.link.ReadResponse(WaitShort), 0);
    // In KR-070 mode the CAN answer is ACK and five digits.
    rig.link.SendFrame(kCan.data(), kCan.size());
    const int count = rig.link.ReadResponse(WaitDefault);
    EXPECT_EQ(received(rig.link, count),
              "\x06"
              "00000");
    rig.printer.insertDocument();
    // The cancelled authentication sends nothing once the document is in.
    EXPECT_EQ(rig.link.ReadResponse(WaitMedium), 0);
    // A register read right after shows the link and the printer still talk normally.
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), "010054");  // the line carries on
}

}  // namespace
}  // namespace toolkr::testing
