// The simulated printer on its own: answer layouts, refusals, the command registry and the
// shape of faulty answers. Exchanges through the tool's link are in SimLinkTest.

#include "link/Frame.h"
#include "link/PrinterState.h"
#include "sim/PrinterModels.h"
#include "sim/SimPrinter.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::sim {
namespace {

using namespace std::chrono_literals;

// Line speed handed to every receive call here; the journal test sends one frame at 19200 instead,
// to show that frames are kept whatever the speed.
constexpr int kLine = 9600;

// Builds an FS frame from a command letter, a code and raw parameter text; the bytes end with the
// byte the printer checks, which the checksum refusal below spoils.
Bytes fsFrame(char letter, std::uint8_t code, std::string_view params) {
    Frame frame = Frame::fs(letter, code).raw(params);
    return frame.bytes();
}

// One char per byte, so answers compare against string literals and print readably when a check
// fails.
std::string text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Joins the reply's pieces into one byte run and drops their delays, which the fault tests examine
// separately.
Bytes answerTo(SimPrinter& printer, const Bytes& frame) {
    return printer.receive(frame, kLine).joined();
}

TEST(SimAnswerLayout, FsRegisterAndStatusAnswers) {
    SimPrinter printer(ModelKR35H);
    printer.setPrintDuration(0ms);  // the status below shows no print in progress
    // The X reading's answer is nine bytes: the lead, seven '0' characters and the command code
    // 235 echoed in the last byte.
    EXPECT_EQ(answerTo(printer, fsFrame('F', 235, "0")),
              (Bytes{kAnswerLead, '0', '0', '0', '0', '0', '0', '0', 235}));
    // Register 082 answers with the lead, four '0' characters and then the register's text, here
    // the KR-35 H's six-digit code.
    EXPECT_EQ(text(answerTo(printer, fsFrame('R', 200, "082"))),
              "\x06"
              "0000"
              "010060");

    // Status bits are set as a nibble and a bit value, and the fourteen-digit answer shows each
    // nibble as a hex digit: nibble 1 with bit 8 gives '8' first, nibble 6 with bit 2 gives '2'
    // sixth, and nibble 14 with bits 1 and 8 gives '9' last.
    printer.setStatusBit(1, 8, true);
    printer.setStatusBit(6, 2, true);
    printer.setStatusBit(14, 1, true);
    printer.setStatusBit(14, 8, true);
    EXPECT_EQ(text(answerTo(printer, {kGs, 6})),
              "\x06"
              "80000200000009");
}

struct Refusal {
    const char* what;
    Bytes frame;
    std::string code;     // answer bytes 3..5
    std::uint8_t echoed;  // answer byte 8
};

TEST(SimAnswerLayout, RefusalsCarryTheirErrorCodeAndCommand) {
    Bytes badChecksum = fsFrame('F', 235, "0");
    // XOR with a nonzero value always changes the last byte, so the checksum no longer matches.
    badChecksum.back() ^= 0x5A;
    // Every refusal keeps the nine-byte shape of an answer; the unknown ESC row shows that for ESC
    // the echoed byte is the command letter, since ESC frames carry no numeric code.
    const Refusal refusals[] = {
        {"wrong checksum", badChecksum, "024", 235},
        {"frame too short for a checksum", {kFs, 'F', 235}, "024", 235},
        {"unknown FS command", fsFrame('F', 250, "0"), "014", 250},
        {"unknown ESC command", {kEsc, 'q', '1'}, "014", 'q'},
        {"X reading with another parameter", fsFrame('F', 235, "1"), "188", 235},
        {"speed change with an unknown code", fsFrame('C', 213, "40000"), "186", 213},
        {"speed change without its zeros", fsFrame('C', 213, "9"), "186", 213},
        {"register number not digits", fsFrame('R', 200, "08A"), "188", 200},
        {"register the printer lacks", fsFrame('R', 200, "999"), "040", 200},
    };
    SimPrinter printer;
    for (const auto& refusal : refusals) {
        const Bytes answer = answerTo(printer, refusal.frame);
        ASSERT_EQ(answer.size(), 9u) << refusal.what;
        EXPECT_EQ(answer[0], kAnswerLead) << refusal.what;
        // Bytes 1 and 2 stay '00' whatever the refusal.
        EXPECT_EQ(text(Bytes(answer.begin() + 1, answer.begin() + 3)), "00") << refusal.what;
        EXPECT_EQ(text(Bytes(answer.begin() + 3, answer.begin() + 6)), refusal.code)
            << refusal.what;
        EXPECT_EQ(answer[8], refusal.echoed) << refusal.what;
    }
}

TEST(SimAnswerLayout, NoiseGetsNoAnswer) {
    SimPrinter printer;
    // Empty input, text that is no frame and stray bytes: none is answered, yet each reply carries
    // a note saying why.
    for (const Bytes& noise : {Bytes{}, Bytes{'A', 'T', '\r'}, Bytes{0x00, 0xFF}}) {
        const Reply reply = printer.receive(noise, kLine);
        EXPECT_TRUE(reply.silent());
        EXPECT_FALSE(reply.note.empty());
    }
}

TEST(SimRegistry, FamiliesAddCommandsAndRegisters) {
    SimPrinter printer;
    // The handler answers with the request's own parameter text after the nine-byte answer head,
    // so substr(9) is exactly the "32" that was sent.
    printer.registerHandler(kFs, 'M', 204, [](SimState&, const Request& request) {
        return fsAnswer(request.code, 0, request.paramText());
    });
    EXPECT_EQ(text(answerTo(printer, fsFrame('M', 204, "32"))).substr(9), "32");

    // An exact code wins over the command letter's catch-all.
    printer.registerHandler(kEsc, 'p', CommandKey::kAnyCode, [](SimState&, const Request&) {
        return Bytes{'a', 'n', 'y'};
    });
    printer.registerHandler(kEsc, 'p', '5', [](SimState&, const Request&) {
        return Bytes{'f', 'i', 'v', 'e'};
    });
    EXPECT_EQ(text(answerTo(printer, {kEsc, 'p', '5'})), "five");
    // No handler is registered for '6', so the catch-all answers.
    EXPECT_EQ(text(answerTo(printer, {kEsc, 'p', '6'})), "any");

    // A handler may take a command silently.
    printer.registerHandler(kEsc, 'a', CommandKey::kAnyCode,
                            [](SimState&, const Request&) { return Bytes{}; });
    // An empty Bytes result is what makes the reply silent.
    EXPECT_TRUE(printer.receive(Bytes{kEsc, 'a', '1'}, kLine).silent());

    // A computed register follows the state it is computed from.
    printer.registerRegister(56, [](const SimState& state) {
        return state.printing() ? std::string("1") : std::string("0");
    });
    EXPECT_EQ(printer.registerText(56), "0");
    answerTo(printer, fsFrame('F', 235, "0"));
    EXPECT_EQ(text(answerTo(printer, fsFrame('R', 200, "056"))),
              "\x06"
              "0000"
              "1");
}

TEST(SimRegistry, SetRegisterChangesTheAnswerButNotAComputedOne) {
    SimPrinter printer;
    printer.setRegister(107, "042");
    EXPECT_EQ(text(answerTo(printer, fsFrame('R', 200, "107"))),
              "\x06"
              "0000"
              "042");
    printer.setRegister(66, "01011999000000");
    EXPECT_NE(printer.registerText(66), "01011999000000");  // the clock keeps running
    // Shifting the clock back 366 days moves register 66's first eight characters, day, month and
    // year, to the date 366 days ago.
    printer.update([](SimState& state) { state.setClockOffset(std::chrono::hours(-24 * 366)); });
    const QString yearAgo =
        QDateTime::currentDateTime().addDays(-366).toString(QStringLiteral("ddMMyyyy"));
    EXPECT_EQ(printer.registerText(66).substr(0, 8), yearAgo.toStdString());
}

TEST(SimFaults, FailuresMatchTheirCommandAndCount) {
    SimPrinter printer;
    const Bytes xReading = fsFrame('F', 235, "0");
    const Bytes registerRead = fsFrame('R', 200, "082");
    // Two failures with code 72 for FS F 235 only: the register read is untouched, the next two X
    // readings carry "072" at bytes 3..5, and the third is back to "000".
    printer.failNext(CommandKey::fs('F', 235), 72, 2);
    EXPECT_EQ(text(answerTo(printer, registerRead)).substr(5), "010060");  // not named
    EXPECT_EQ(text(answerTo(printer, xReading)).substr(3, 3), "072");
    EXPECT_EQ(text(answerTo(printer, xReading)).substr(3, 3), "072");
    EXPECT_EQ(text(answerTo(printer, xReading)).substr(3, 3), "000");

    // anyFs with only its code set matches code 235 under any FS letter; failAlways keeps failing
    // until clearFailures.
    CommandKey anyLetter = CommandKey::anyFs();
    anyLetter.code = 235;
    printer.failAlways(anyLetter, 140);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(answerTo(printer, xReading)).substr(3, 3), "140");
    }
    printer.failNextChecksum();
    EXPECT_EQ(text(answerTo(printer, {kGs, 6})).size(), 15u);  // waits for an FS frame
    // The pending checksum failure hits this FS frame and gives the same 024 as a real wrong
    // checksum in the refusal table.
    EXPECT_EQ(text(answerTo(printer, registerRead)).substr(3, 3), "024");
    // Also removes the failAlways rule, so F 235 answers "000" again.
    printer.clearFailures();
    EXPECT_EQ(text(answerTo(printer, xReading)).substr(3, 3), "000");
}

TEST(SimFaults, DelaysAndSplitsShapeTheReply) {
    SimPrinter printer;
    printer.setAnswerDelay(250ms);
    // The delay applies to the first piece; the split cuts after 4 bytes and holds the rest 300 ms
    // more, so the 11-byte answer becomes the lead with "000", then "0010060".
    printer.setSplitAnswers(300ms, 4);
    const Reply reply = printer.receive(fsFrame('R', 200, "082"), kLine);
    ASSERT_EQ(reply.pieces.size(), 2u);
    EXPECT_EQ(reply.pieces[0].delay, 250ms);
    EXPECT_EQ(text(reply.pieces[0].bytes),
              "\x06"
              "000");
    EXPECT_EQ(reply.pieces[1].delay, 300ms);
    EXPECT_EQ(text(reply.pieces[1].bytes), "0010060");

    // Two replies are dropped whole, then answers come back.
    printer.silenceNext(2);
    EXPECT_TRUE(printer.receive(fsFrame('R', 200, "082"), kLine).silent());
    EXPECT_TRUE(printer.receive(fsFrame('R', 200, "082"), kLine).silent());
    EXPECT_FALSE(printer.receive(fsFrame('R', 200, "082"), kLine).silent());
}

TEST(SimFaults, ClockInoperativeStopsFiscalOperationsOnly) {
    SimPrinter printer;
    // Only the fiscal X reading is refused, with 140; register 107 still reads "001", status
    // nibble 14 bit 2 reports the clock, and switching the fault off restores the X reading.
    printer.setClockInoperative(true);
    EXPECT_EQ(text(answerTo(printer, fsFrame('F', 235, "0"))).substr(3, 3), "140");
    EXPECT_EQ(text(answerTo(printer, fsFrame('R', 200, "107"))).substr(5), "001");
    EXPECT_TRUE(printer.statusBit(14, 2));
    printer.setClockInoperative(false);
    EXPECT_EQ(text(answerTo(printer, fsFrame('F', 235, "0"))).substr(3, 3), "000");
}

TEST(SimJournal, KeepsTheFramesReceivedEvenUnanswered) {
    SimPrinter printer;
    // Powered off, and then at 19200 instead of kLine, the frames still land in the journal in
    // arrival order.
    printer.powerOff();
    printer.receive(Bytes{kGs, 6}, kLine);
    printer.powerOn();
    printer.receive(fsFrame('R', 200, "082"), 19200);
    const auto frames = printer.receivedFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (Bytes{kGs, 6}));
    EXPECT_EQ(frames[1], fsFrame('R', 200, "082"));
}

TEST(SimModelNames, ForgivingAboutCaseSpacesAndHyphens) {
    // Case, spaces and hyphens are ignored, and a bare "2" is accepted for the KR-2400, while "0",
    // "10", an unknown number and a family name without its digit are refused.
    const std::pair<const char*, int> names[] = {
        {"KR-35 H", ModelKR35H},   {"kr35h", ModelKR35H},  {"KR-11 USB", ModelKR11Usb},
        {"kr11usb", ModelKR11Usb}, {"ORBE 1", ModelOrbe1}, {"orbe-3", ModelOrbe3},
        {"2", ModelKR2400},        {"KR-11", ModelKR11},
    };
    for (const auto& [name, number] : names) {
        const PrinterModel* model = findSimModel(name);
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->number, number) << name;
    }
    for (const char* wrong : {"", "0", "KR-36", "ORBE", "10"}) {
        EXPECT_EQ(findSimModel(wrong), nullptr) << wrong;
    }
}

}  // namespace
}  // namespace toolkr::sim
