// Readout answers made as the line takes them: how a stream shapes its stretches and marker,
// what it records of what it sent, and a generated memory read a stretch at a time.

#include "link/Frame.h"
#include "link/PrinterState.h"
#include "sim/PrinterModels.h"
#include "sim/ReadoutAnswerStream.h"
#include "sim/SimPrinter.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolkr::sim {
namespace {

using namespace std::chrono_literals;
using Stretches = std::vector<std::pair<std::chrono::milliseconds, std::size_t>>;

// Hashes the bytes with Qt's SHA-256 and returns the digest as hex text, the same form the readout
// record's summary holds, so the two compare as strings.
std::string sha256(const MfdBytes& bytes) {
    return QCryptographicHash::hash(
               QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
               QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Fills the body with the letters A to Z over and over (byte 27 is 'B'), so a byte dropped,
// doubled or moved between stretches changes the comparison of what was sent.
MfdBytes bodyOf(std::size_t size) {
    MfdBytes body(size);
    for (std::size_t i = 0; i < size; ++i) {
        body[i] = static_cast<std::uint8_t>('A' + i % 26);
    }
    return body;
}

// Each case streams a generated body through the stream's own next() and checks three things: the
// delay and size of every stretch, the bytes sent, and what the shared record says about them.
TEST(ReadoutAnswerStreamTest, ShapesStretchesAndMarker) {
    struct Case {
        const char* name;
        std::size_t body;
        ReadoutShape shape;
        MarkerSending marker;
        Stretches expected;  // delay and size of every stretch
    };
    // Delay given to each half of a split marker, and to a marker sent alone.
    const std::chrono::milliseconds burst = ReadoutAnswerStream::kBurstGap;
    // Largest stretch the stream hands out when no pause shape cuts the body sooner.
    const std::size_t full = ReadoutAnswerStream::kStretchBytes;
    // Worked example for the second case: 10000 bytes with a pause every 3000 give 3000, 3000 and
    // 3000, each after 200 ms. The first waits the constructor's 100 ms instead. Then 1000 body
    // bytes plus the 2 marker bytes make 1002.
    const std::vector<Case> cases = {
        {"no pauses: line-sized stretches, the marker with the last",
         10000,
         {},
         MarkerSending::WithBody,
         {{100ms, full}, {0ms, full}, {0ms, 10000 - 2 * full + 2}}},
        {"a pause after every 3000 bytes",
         10000,
         {3000, 200ms, false},
         MarkerSending::WithBody,
         {{100ms, 3000}, {200ms, 3000}, {200ms, 3000}, {200ms, 1002}}},
        {"the marker split in two bursts",
         10,
         {0, 0ms, true},
         MarkerSending::WithBody,
         {{100ms, 10}, {burst, 1}, {burst, 1}}},
        {"no body, the marker alone", 0, {}, MarkerSending::Alone, {{burst, 2}}},
        {"no body, the marker at once", 0, {}, MarkerSending::WithBody, {{100ms, 2}}},
        {"the body's end on a pause's boundary",
         4000,
         {2000, 50ms, false},
         MarkerSending::WithBody,
         {{100ms, 2000}, {50ms, 2000}, {50ms, 2}}},
    };
    // A new record per case keeps one case's summary from leaking into the next.
    for (const Case& c : cases) {
        auto record = std::make_shared<ReadoutRecord>();
        // The 100 ms is the delay of the first stretch, as every expected list begins with it
        // unless the marker goes alone.
        ReadoutAnswerStream stream(producerOf(bodyOf(c.body)), c.shape, 100ms, c.marker, record);
        Stretches got;
        MfdBytes sent;
        AnswerStretch stretch;
        // next() fills the stretch and returns false once nothing is left. Its delays and sizes
        // are gathered in order.
        while (stream.next(stretch)) {
            got.emplace_back(stretch.delay, stretch.bytes.size());
            sent.insert(sent.end(), stretch.bytes.begin(), stretch.bytes.end());
            // Checked after each stretch, the last one included: the record is only marked
            // complete by the call to next() that ends the stream.
            EXPECT_FALSE(record->summary().complete) << c.name;
        }
        // A second call after the end must not start the stream again or send the marker twice.
        EXPECT_FALSE(stream.next(stretch)) << c.name << ": an ended stream stays ended";
        EXPECT_EQ(got, c.expected) << c.name;
        // Whatever the shape, the line must carry the whole body followed by the two marker bytes,
        // with no byte added or lost at a stretch boundary.
        MfdBytes expected = bodyOf(c.body);
        expected.insert(expected.end(), {0xFF, 0x0D});
        EXPECT_EQ(sent, expected) << c.name;
        // The record counts and hashes exactly the bytes sent, marker included.
        const ReadoutRecord::Summary summary = record->summary();
        EXPECT_TRUE(summary.complete) << c.name;
        EXPECT_EQ(summary.bytes, expected.size()) << c.name;
        EXPECT_EQ(summary.sha256, sha256(expected)) << c.name;
    }
}

// A memory of a few megabytes comes a stretch at a time, each document as the memory makes
// it, and the printer records what it sent.
TEST(ReadoutAnswerStreamTest, AGeneratedMemoryStreamsInBoundedStretches) {
    // The printer's memory is filled inside update(), and a separate MfdContents gets the same
    // prefill. The test relies on the same count giving the same documents in both.
    SimPrinter printer(ModelKR35H);
    constexpr int kPerKind = 600;
    printer.update([](SimState& state) { state.mfd().prefill(kPerKind); });
    MfdContents mfd;
    mfd.prefill(kPerKind);
    // One character per document kind, indexed by kind minus 1 (see the filter lookup below). A
    // '1' selects that kind for the readout.
    const std::string filter = "0011011000011111100000000000000";
    // The readout asks for every COO from 1 to the last one the prefill made.
    const long last = mfd.lastCoo();
    // The parameters are "024", then the first COO as "000001", then the last COO as six digits,
    // then "12" and the filter. This is the same layout as the single-document readout further
    // down.
    const Bytes frame = Frame::fs('R', 201)
                            .raw("024000001")
                            .number(static_cast<std::uint64_t>(last), 6)
                            .raw("12")
                            .raw(filter)
                            .bytes();
    // The reply holds its immediate pieces plus an optional stream for the rest. The memory's
    // documents must come only through the stream.
    const Reply reply = printer.receive(frame, printer.speed());
    // Exactly one piece comes before the stream: the fixed header compared on the next line.
    ASSERT_EQ(reply.pieces.size(), 1u);
    EXPECT_EQ(reply.pieces.front().bytes,
              (Bytes{':', 0xC9, '0', '2', '4', '0', '0', '0', 0x0D, 0xF8}));
    ASSERT_TRUE(reply.stream);

    // Expected bytes are each selected document's print stream in COO order, followed by the
    // marker.
    MfdBytes expected;
    for (long coo = 1; coo <= last; ++coo) {
        if (filter[static_cast<std::size_t>(mfd.document(coo).kind - 1)] == '1') {
            const MfdBytes document = mfd.printStream(coo);
            expected.insert(expected.end(), document.begin(), document.end());
        }
    }
    expected.insert(expected.end(), {0xFF, 0x0D});
    // More than 1 MiB (1048576 bytes), so the readout must span many stretches rather than fit in
    // one.
    ASSERT_GT(expected.size(), 1U << 20);

    MfdBytes sent;
    std::size_t largest = 0;
    // A Reply holding only the stream, so the callback sees just the streamed bytes and not the
    // header again. Returning true asks for the next stretch.
    forEachStretch(Reply{{}, reply.stream, {}}, [&](std::chrono::milliseconds, const Bytes& bytes) {
        largest = std::max(largest, bytes.size());
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        return true;
    });
    // No stretch may exceed the stream's stretch size, however large the memory.
    EXPECT_LE(largest, ReadoutAnswerStream::kStretchBytes);
    EXPECT_EQ(sent, expected);
    // The printer keeps a summary of the readout it streamed. It is complete only because the loop
    // above ran the stream to its end.
    const auto summary = printer.lastReadout();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->complete);
    EXPECT_EQ(summary->bytes, expected.size());
    EXPECT_EQ(summary->sha256, sha256(expected));
}

// Registers come back as hex text, so for example "0000001A" reads as 26.
std::uint64_t hexRegister(const SimPrinter& printer, int number) {
    return std::stoull(printer.registerText(number), nullptr, 16);
}

// Documents printed through the printer go into its MFD as they print: a readout of the
// last COO shows them, the memory's pointers move, and a Z gives the fiscal memory a CRZ.
TEST(SimMfdIssuedDocuments, EachPrintedDocumentIsInTheMemory) {
    struct Case {
        const char* name;
        char letter;
        std::uint8_t code;
        std::string params;
        int kind;
    };
    // Parameter bytes passed unchanged to the coupon commands.
    const std::string noTexts = "\xFF\xFF\xFF";
    const std::vector<Case> cases = {
        {"fiscal coupon", 'F', 200, noTexts, kMfdKindFiscalCoupon},
        {"non-fiscal coupon", 'F', 219, noTexts, kMfdKindNonFiscalCoupon},
        {"withdrawal", 'F', 227, "00000001000\xFF", kMfdKindWithdrawal},
        {"supply", 'F', 236, "00000001000\xFF", kMfdKindSupply},
        {"Z reduction", 'F', 234, "130125235900", kMfdKindReduction},
    };
    // A new printer for each case keeps the COO and the memory pointers of one document type apart
    // from the others.
    for (const Case& c : cases) {
        SimPrinter printer(ModelKR35H);
        MfdContents before;
        // A copy of the memory before the command, to compare COO and reduction counts afterwards.
        printer.update([&](SimState& state) { before = state.mfd(); });
        // Register 106 is read as a number, so its growth can be checked against the document's
        // size.
        const std::uint64_t usedBefore = hexRegister(printer, 106);
        // Register 103 is kept as text. Its shape is five digits, so string order equals numeric
        // order ("00950" < "01000").
        const std::string freeBefore = printer.registerText(103);

        // joined() puts the reply's pieces together into one byte string.
        const Bytes issued =
            printer.receive(Frame::fs(c.letter, c.code).raw(c.params).bytes(), printer.speed())
                .joined();
        // Bytes 1 to 5 must read "00000". This covers the three-digit code at bytes 3 to 5 that
        // the check tests take as "000" for accepted.
        ASSERT_GE(issued.size(), 6u) << c.name;
        ASSERT_EQ(std::string(issued.begin() + 1, issued.begin() + 6), "00000") << c.name;

        MfdContents after;
        printer.update([&](SimState& state) { after = state.mfd(); });
        // The newest COO must be exactly one past the previous last, so the command added one
        // document and no more.
        const long coo = after.lastCoo();
        EXPECT_EQ(coo, before.lastCoo() + 1) << c.name;
        EXPECT_EQ(after.document(coo).kind, c.kind) << c.name;
        // Only the Z reduction adds to the reduction count; every other document leaves it as it
        // was.
        EXPECT_EQ(after.reductions(), before.reductions() + (c.kind == kMfdKindReduction ? 1 : 0))
            << c.name;
        // The document as the memory would print it. Both the register growth and the readout
        // below are measured against these bytes.
        const MfdBytes document = after.printStream(coo);
        EXPECT_NE(
            std::string(document.begin(), document.end()).find("DOCUMENTO EMITIDO COO:000001"),
            std::string::npos)
            << c.name;
        // The used-bytes register grows by exactly the document's size.
        EXPECT_EQ(hexRegister(printer, 106), usedBefore + document.size()) << c.name;
        EXPECT_LT(printer.registerText(103), freeBefore) << c.name;

        // A readout from this COO to this COO with all 31 kinds selected, so the filter cannot
        // drop the document.
        const Bytes readout = printer
                                  .receive(Frame::fs('R', 201)
                                               .raw("024")
                                               .number(static_cast<std::uint64_t>(coo), 6)
                                               .number(static_cast<std::uint64_t>(coo), 6)
                                               .raw("12")
                                               .raw(std::string(31, '1'))
                                               .bytes(),
                                           printer.speed())
                                  .joined();
        // The fixed header, then the one document, then the two marker bytes.
        Bytes expected = {':', 0xC9, '0', '2', '4', '0', '0', '0', 0x0D, 0xF8};
        expected.insert(expected.end(), document.begin(), document.end());
        expected.insert(expected.end(), {0xFF, 0x0D});
        EXPECT_EQ(readout, expected) << c.name;
    }
}

}  // namespace
}  // namespace toolkr::sim
