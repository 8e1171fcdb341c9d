// The simulator's bank table: its layout, the upload gathered however its pieces arrive, the
// answer code and the banks it keeps.

#include "sim/BankTable.h"
#include "sim/SimPrinter.h"
#include "support/Samples.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace toolkr::sim {
namespace {

// Line speed passed to every receive() call in these tests.
constexpr int kLine = 9600;
constexpr int kOrbe3 = 7;  // a model with a document station

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
// void. If the file cannot be opened, an empty upload is returned.
Bytes sample() {
    QFile file(testing::bankTableSample());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << testing::bankTableSample().toStdString();
    const QByteArray bytes = file.readAll();
    return {bytes.begin(), bytes.end()};
}

Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// One record of 45 bytes: 42 digits, a "4" and CR LF. Its first three digits are the bank number,
// which is why uploads of it hold bank 1.
const std::string kRecord001 =
    "001010600301204001060080803008048080520806"
    "4\r\n";

// Each upload is an ESC, "BT", a three-digit record count, then that many records. readBankTable
// reports a code and the banks it took.
TEST(SimBankTable, ReadsTheLayout) {
    ASSERT_EQ(kRecord001.size(), kBankRecord);
    // Failing cases expect zero banks even when an earlier record was good: one bad record or
    // header drops the whole table.
    const struct {
        const char* what;
        std::string upload;
        const char* code;
        std::size_t banks;
    } cases[] = {
        {"one bank",
         "\x1b"
         "BT001" +
             kRecord001,
         kBankTableTaken, 1},
        {"a bank twice keeps one",
         "\x1b"
         "BT002" +
             kRecord001 + kRecord001,
         kBankTableTaken, 1},
        {"no count",
         "\x1b"
         "BTxyz" +
             kRecord001,
         kBankTableBadHeader, 0},
        {"count zero",
         "\x1b"
         "BT000",
         kBankTableBadHeader, 0},
        {"fewer records than counted",
         "\x1b"
         "BT002" +
             kRecord001,
         kBankTableBadRecord, 0},
        {"a letter in a position",
         "\x1b"
         "BT001" +
             std::string("001A1060") + kRecord001.substr(8),
         kBankTableBadRecord, 0},
        {"a column zero",
         "\x1b"
         "BT001" +
             std::string("00101000") + kRecord001.substr(8),
         kBankTableBadRecord, 0},
        {"no CR LF",
         "\x1b"
         "BT001" +
             kRecord001.substr(0, 43) + "  ",
         kBankTableBadRecord, 0},
    };
    // Duplicate bank numbers collapse into one entry, so "BT002" with the same record twice leaves
    // one bank.
    for (const auto& c : cases) {
        const Bytes upload = bytesOf(c.upload);
        const BankTableReading reading = readBankTable(upload);
        EXPECT_EQ(reading.code, c.code) << c.what;
        EXPECT_EQ(reading.banks.size(), c.banks) << c.what;
    }
    // The sample file must be accepted as a whole and hold 18 banks, among them numbers 1 and 237.
    const Bytes whole = sample();
    const BankTableReading reading = readBankTable(whole);
    EXPECT_EQ(reading.code, kBankTableTaken);
    EXPECT_EQ(reading.banks.size(), 18u);
    EXPECT_TRUE(reading.banks.contains(1) && reading.banks.contains(237));
}

// The sample goes in 500-byte pieces, the way the tool sends it, and split at other places a
// line may split it; each time the printer answers once, "00", after the last byte.
TEST(SimBankTable, GathersTheUploadHoweverItsPiecesArrive) {
    const Bytes whole = sample();
    ASSERT_GT(whole.size(), 500u) << "the sample spans two pieces";
    // Piece sizes: 500 as the tool sends, 6 ending exactly at the header, 7 cutting into the first
    // record, 45 the size of one record but offset by the header, and the whole upload at once.
    for (const std::size_t piece :
         {std::size_t{500}, std::size_t{7}, std::size_t{45}, std::size_t{6}, whole.size()}) {
        // A new printer per piece size, so no partial upload carries over from the previous size.
        SimPrinter printer(kOrbe3);
        std::vector<Bytes> answers;
        for (std::size_t at = 0; at < whole.size(); at += piece) {
            // The last piece is whatever remains, for example 7 bytes when 507 bytes are split at
            // 500.
            const std::size_t count = std::min(piece, whole.size() - at);
            const Bytes answer =
                printer.receive(std::span(whole).subspan(at, count), kLine).joined();
            // Empty answers mean the printer is still gathering. Any answer before the last byte
            // counts as a failure.
            if (!answer.empty()) {
                answers.push_back(answer);
                EXPECT_EQ(at + count, whole.size()) << "answered before the last byte";
            }
        }
        // One answer in total, the same four bytes a whole accepted upload gets.
        EXPECT_EQ(answers, (std::vector<Bytes>{{6, 'B', '0', '0'}})) << piece;
        std::size_t banks = 0;
        printer.update([&](SimState& state) { banks = state.chequeBanks().size(); });
        EXPECT_EQ(banks, 18u) << piece;
    }
}

// An accepted one-bank table, then a refused one, checks that a refusal does not clear what was
// loaded before.
TEST(SimBankTable, ARefusedTableKeepsTheBanksLoadedBefore) {
    SimPrinter printer(kOrbe3);
    EXPECT_EQ(printer
                  .receive(bytesOf("\x1b"
                                   "BT001" +
                                   kRecord001),
                           kLine)
                  .joined(),
              (Bytes{6, 'B', '0', '0'}));
    // The count says 2, but the second record is 45 'x' bytes, so the upload is refused with an
    // answer ending in "01".
    EXPECT_EQ(printer
                  .receive(bytesOf("\x1b"
                                   "BT002" +
                                   kRecord001 + std::string(45, 'x')),
                           kLine)
                  .joined(),
              (Bytes{6, 'B', '0', '1'}));
    // The assertions run inside update(), against the printer's own state.
    printer.update([](SimState& state) {
        ASSERT_EQ(state.chequeBanks().size(), 1u);
        EXPECT_TRUE(state.chequeBanks().contains(1));
    });
}

}  // namespace
}  // namespace toolkr::sim
