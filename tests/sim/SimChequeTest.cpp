// The simulated printer's check side: which models print checks, the refusals of the front
// and back prints, the answer after the print time, the insertion a status starts while the
// printer expects a check, and the exit signals of nibble 5 (bits 2 and 1, bit 8 after a back).

#include "sim/BankTable.h"
#include "sim/SimPrinter.h"
#include "support/ManualClock.h"
#include "support/Samples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace toolkr::sim {
namespace {

using namespace std::chrono_literals;

constexpr int kLine = 9600;
constexpr int kKr35H = 5;
constexpr int kKr2400 = 2;
constexpr int kOrbe3 = 7;

Bytes esc(const std::string& rest) {
    Bytes frame{27};
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
}

const Bytes kBank001 = esc("b001");
const Bytes kFront = esc("v000000123456");
const Bytes kBack = esc("tVerso\r\n\xff");
const Bytes kPoll{29, 6};

// The error code of an FS-layout answer ("000" accepted), or "" for no answer.
std::string code(const Reply& reply) {
    const Bytes bytes = reply.joined();
    return bytes.size() >= 6 ? std::string(bytes.begin() + 3, bytes.begin() + 6) : std::string();
}

void loadSample(SimPrinter& printer) {
    QFile file(testing::bankTableSample());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(printer.receive(Bytes(bytes.begin(), bytes.end()), kLine).joined(),
              (Bytes{6, 'B', '0', '0'}));
}

TEST(SimCheque, RefusalsOfThePrints) {
    struct Case {
        const char* what;
        int model;
        bool table;
        bool inserted;
        std::vector<Bytes> before;
        Bytes frame;
        std::string code;
    };
    const Case cases[] = {
        {"no check station", kKr35H, true, true, {}, kBank001, "174"},
        {"front elsewhere", kKr35H, true, true, {}, kFront, "174"},
        {"front without a check", kOrbe3, true, false, {kBank001}, kFront, "148"},
        {"bank not in the table", kOrbe3, true, true, {esc("b999")}, kFront, "175"},
        {"no table loaded", kKr2400, false, true, {kBank001}, kFront, "175"},
        {"back before the front", kOrbe3, true, true, {kBank001}, kBack, "176"},
        {"back without a check", kOrbe3, true, false, {kBank001}, kBack, "148"},
        {"bank of two digits", kOrbe3, true, true, {}, esc("b01"), "188"},
        {"city without its end", kOrbe3, true, true, {}, esc("cCampinas"), "188"},
        {"amount of eleven digits", kOrbe3, true, true, {kBank001}, esc("v00000012345"), "188"},
        {"front printed", kOrbe3, true, true, {kBank001}, kFront, "000"},
        {"back after the front", kKr2400, true, true, {kBank001, kFront}, kBack, "000"},
    };
    for (const Case& c : cases) {
        testing::ManualClock clock;
        SimPrinter printer(c.model, clock);
        printer.setPrintDuration(0ms);
        if (c.table) {
            loadSample(printer);
        }
        if (c.inserted) {
            printer.insertDocument();
        }
        for (const Bytes& frame : c.before) {
            printer.receive(frame, kLine);
        }
        EXPECT_EQ(code(printer.receive(c.frame, kLine)), c.code) << c.what;
    }
}

// The front answers after the print time; the check leaves --remove-after later, setting
// bits 2 and 1; after its back, bit 8 too until the next check is in.
TEST(SimCheque, AnswersAfterThePrintAndSignalsTheExit) {
    testing::ManualClock clock;
    SimPrinter printer(kOrbe3, clock);
    printer.setPrintDuration(1500ms);
    printer.setRemoveAfter(500ms);
    loadSample(printer);
    printer.insertDocument();
    printer.receive(kBank001, kLine);
    const Reply front = printer.receive(kFront, kLine);
    ASSERT_EQ(front.pieces.size(), 1u);
    EXPECT_EQ(front.pieces[0].delay, 1500ms);
    EXPECT_EQ(code(front), "000");
    EXPECT_FALSE(printer.statusBit(5, 2));
    clock.advance(2000);
    EXPECT_TRUE(printer.statusBit(5, 2) && printer.statusBit(5, 1));
    EXPECT_FALSE(printer.statusBit(5, 8));

    printer.insertDocument();
    EXPECT_EQ(code(printer.receive(kBack, kLine)), "000");
    clock.advance(2000);
    printer.receive(kPoll, kLine);
    EXPECT_TRUE(printer.statusBit(5, 8)) << "the back's exit";
    printer.insertDocument();
    printer.receive(kPoll, kLine);
    EXPECT_FALSE(printer.statusBit(5, 8)) << "until the next check is in";
}

// With --insert-after a check goes in that long after a status showed the station empty while
// the printer expects one (from its settings on); CAN gives that up.
TEST(SimCheque, InsertAfterCountsFromAStatusShowingTheStationEmpty) {
    testing::ManualClock clock;
    SimPrinter printer(kOrbe3, clock);
    printer.setInsertAfter(300ms);
    printer.receive(kPoll, kLine);
    clock.advance(1000);
    EXPECT_FALSE(printer.documentPresent()) << "no check expected yet";

    printer.receive(kBank001, kLine);
    clock.advance(1000);
    EXPECT_FALSE(printer.documentPresent()) << "no status seen it empty yet";
    printer.receive(kPoll, kLine);
    clock.advance(299);
    EXPECT_FALSE(printer.documentPresent());
    clock.advance(1);
    EXPECT_TRUE(printer.documentPresent());

    printer.removeDocument();
    EXPECT_EQ(printer.receive(Bytes{24}, kLine).joined().empty(), false) << "CAN answered";
    printer.receive(kPoll, kLine);
    clock.advance(1000);
    EXPECT_FALSE(printer.documentPresent()) << "CAN gave the check up";
}

// A jammed station leaves the front unanswered until CAN, which answers once.
TEST(SimCheque, AJamLeavesTheFrontUnansweredUntilCan) {
    testing::ManualClock clock;
    SimPrinter printer(kOrbe3, clock);
    loadSample(printer);
    printer.insertDocument();
    printer.setJammed(true);
    printer.receive(kBank001, kLine);
    EXPECT_TRUE(printer.receive(kFront, kLine).silent());
    EXPECT_FALSE(printer.receive(Bytes{24}, kLine).silent());
    printer.setPrintDuration(0ms);
    EXPECT_EQ(code(printer.receive(kFront, kLine)), "000") << "CAN freed the mechanism";
}

}  // namespace
}  // namespace toolkr::sim
