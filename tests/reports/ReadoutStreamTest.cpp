// The readout answer parser over deliveries cut every way: headers, end markers, the fiscal
// memory's skipped header and dropped marker.

#include "reports/ReadoutStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using State = ReadoutStream::State;

// Copies each character of the text as one byte.
Bytes bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Takes the bytes of the header that readoutHeader gives for the method, so the tests follow its
// definition.
Bytes headerOf(ReadoutMethod method) {
    const auto header = readoutHeader(method);
    return {header.begin(), header.end()};
}

// Concatenates the parts in order, e.g. join({text, kEnd}) is "DOC\n" followed by 0xFF 0x0D.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The two-byte end marker; kFF and kCR are its halves, used to split it across two pieces.
const Bytes kEnd = {0xFF, 0x0D};
const Bytes kFF = {0xFF};
const Bytes kCR = {0x0D};

// One scenario: the deliveries in arrival order and what the stream must report and keep. kept is
// everything the stream appended to its output, across all pieces.
struct StreamCase {
    const char* name;
    ReadoutMethod method;
    std::vector<Bytes> pieces;
    State state;           // after the last piece fed
    std::size_t endPiece;  // the piece (from 0) after which the stream stopped changing
    Bytes kept;
};

// What feedAll observed: the state after the last piece, the first piece that ended the stream,
// and the accumulated output.
struct Fed {
    State state;
    std::size_t endPiece;
    Bytes kept;
};

// Feeds every piece to one ReadoutStream that appends to a single output vector. endPiece starts
// at pieces.size(), meaning the stream never ended, and records the first index whose feed
// returned Complete or BadHeader; the pieces after it are still fed. For example, with {header +
// "DOC\n", kEnd} the state turns Complete at index 1, so endPiece is 1.
Fed feedAll(ReadoutMethod method, const std::vector<Bytes>& pieces) {
    ReadoutStream stream(method);
    Fed fed{State::Header, pieces.size(), {}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const State state = stream.feed(pieces[i], fed.kept);
        if ((state == State::Complete || state == State::BadHeader) &&
            fed.endPiece == pieces.size()) {
            fed.endPiece = i;
        }
        fed.state = state;
    }
    return fed;
}

TEST(ReadoutStreamHeaders, ComparedAsTheyArrive) {
    const Bytes coo = headerOf(ReadoutMethod::DetailTapeByCoo);
    Bytes tenthWrong = coo;
    // Only the tenth byte (index 9) is changed; with 0xFF there, the per-COO stream must reject
    // the header at once.
    tenthWrong[9] = 0xFF;
    const Bytes refusal = bytesOf(
        "\x06"
        "00017008");  // a 9-byte refusal
    const std::vector<StreamCase> cases = {
        {"whole header and data",
         ReadoutMethod::DetailTapeByCoo,
         {join({coo, bytesOf("AB")})},
         State::Body,
         1,
         bytesOf("AB")},
        {"the range header's tenth byte on a per-COO read",
         ReadoutMethod::DetailTapeByCoo,
         {tenthWrong},
         State::BadHeader,
         0,
         {}},
        {"a refusal fails at once",
         ReadoutMethod::DetailTapeFiltered,
         {refusal},
         State::BadHeader,
         0,
         {}},
        {"header split in three",
         ReadoutMethod::DetailTapeRange,
         {Bytes(coo.begin(), coo.begin() + 1),
          bytesOf("\xC9"
                  "023"),
          join({bytesOf("000\r\xFF"), bytesOf("X")})},
         State::Body,
         3,
         bytesOf("X")},
        {"prefix waits, then a wrong byte fails",
         ReadoutMethod::DetailTapeFiltered,
         {bytesOf(":\xC9"
                  "02"),
          bytesOf("3000")},
         State::BadHeader,
         1,
         {}},
        {"nothing but the header",
         ReadoutMethod::DetailTapeFiltered,
         {headerOf(ReadoutMethod::DetailTapeFiltered)},
         State::Body,
         1,
         {}},
    };
    for (const StreamCase& c : cases) {
        const Fed fed = feedAll(c.method, c.pieces);
        EXPECT_EQ(fed.state, c.state) << c.name;
        // For cases that stay in Body the stream must never have ended, so the expected endPiece
        // is the number of pieces, whatever the case lists.
        EXPECT_EQ(fed.endPiece, c.state == State::Body ? c.pieces.size() : c.endPiece) << c.name;
        EXPECT_EQ(fed.kept, c.kept) << c.name;
    }
}

TEST(ReadoutStreamMarkers, EndTheReadoutOnlyWhereTheyShould) {
    const Bytes coo = headerOf(ReadoutMethod::DetailTapeByCoo);
    const Bytes range = headerOf(ReadoutMethod::DetailTapeRange);
    const Bytes text = bytesOf("DOC\n");
    // For all three detail-tape methods the marker bytes are written to the output along with the
    // data; the piece that carries the header is never scanned for a marker.
    const std::vector<StreamCase> cases = {
        // Per COO: the piece must open with the marker.
        {"per COO, marker piece",
         ReadoutMethod::DetailTapeByCoo,
         {join({coo, text}), kEnd},
         State::Complete,
         1,
         join({text, kEnd})},
        {"per COO, marker inside a piece is data",
         ReadoutMethod::DetailTapeByCoo,
         {coo, join({text, kEnd, text})},
         State::Body,
         2,
         join({text, kEnd, text})},
        {"per COO, marker split over two pieces",
         ReadoutMethod::DetailTapeByCoo,
         {join({coo, text}), kFF, join({kCR, text})},
         State::Complete,
         2,
         join({text, kFF, kCR, text})},
        {"per COO, a lone 0xFF then no CR",
         ReadoutMethod::DetailTapeByCoo,
         {coo, kFF, text},
         State::Body,
         3,
         join({kFF, text})},
        {"per COO, marker in the header's own piece is not looked at",
         ReadoutMethod::DetailTapeByCoo,
         {join({coo, kEnd})},
         State::Body,
         1,
         kEnd},
        // By range: the first 0xFF of a later piece decides.
        {"range, marker at the end of the data",
         ReadoutMethod::DetailTapeRange,
         {range, join({text, text, kEnd})},
         State::Complete,
         1,
         join({text, text, kEnd})},
        {"range, first 0xFF without CR hides a later marker",
         ReadoutMethod::DetailTapeRange,
         {range, join({text, kFF, bytesOf("x"), kEnd})},
         State::Body,
         2,
         join({text, kFF, bytesOf("x"), kEnd})},
        {"range, marker split after data",
         ReadoutMethod::DetailTapeRange,
         {range, join({text, kFF}), kCR},
         State::Complete,
         2,
         join({text, kFF, kCR})},
        {"range, split 0xFF followed by other data",
         ReadoutMethod::DetailTapeRange,
         {range, join({text, kFF}), text},
         State::Body,
         3,
         join({text, kFF, text})},
        {"range, marker in the first piece is not looked at",
         ReadoutMethod::DetailTapeRange,
         {join({range, text, kEnd})},
         State::Body,
         1,
         join({text, kEnd})},
        {"filtered, end marker alone",
         ReadoutMethod::DetailTapeFiltered,
         {headerOf(ReadoutMethod::DetailTapeFiltered), kEnd},
         State::Complete,
         1,
         kEnd},
        {"filtered, the same marker split",
         ReadoutMethod::DetailTapeFiltered,
         {headerOf(ReadoutMethod::DetailTapeFiltered), kFF, kCR},
         State::Complete,
         2,
         join({kFF, kCR})},
    };
    for (const StreamCase& c : cases) {
        const Fed fed = feedAll(c.method, c.pieces);
        EXPECT_EQ(fed.state, c.state) << c.name;
        // endPiece is checked only for streams that completed; for Body cases the listed value is
        // not compared.
        if (c.state == State::Complete) {
            EXPECT_EQ(fed.endPiece, c.endPiece) << c.name;
        }
        EXPECT_EQ(fed.kept, c.kept) << c.name;
    }
}

// Once Complete, the stream takes no more bytes until restart(). After restart() it expects a
// fresh header but keeps appending to the same output, so two COOs give A, marker, B, marker.
TEST(ReadoutStreamMarkers, PerCooRestartsForTheNextCoo) {
    const Bytes coo = headerOf(ReadoutMethod::DetailTapeByCoo);
    ReadoutStream stream(ReadoutMethod::DetailTapeByCoo);
    Bytes kept;
    stream.feed(join({coo, bytesOf("A")}), kept);
    EXPECT_EQ(stream.feed(kEnd, kept), State::Complete);
    EXPECT_EQ(stream.feed(bytesOf("late"), kept), State::Complete) << "nothing taken once ended";
    stream.restart();
    EXPECT_EQ(stream.feed(join({coo, bytesOf("B")}), kept), State::Body);
    EXPECT_EQ(stream.feed(kEnd, kept), State::Complete);
    EXPECT_EQ(kept, join({bytesOf("A"), kEnd, bytesOf("B"), kEnd}));
}

// Fiscal memory skips the first 22 bytes whatever they contain and never writes the end marker. A
// 0xFF at the end of a piece is held back until the next piece shows whether a CR alone follows
// it.
TEST(ReadoutStreamFiscalMemory, SkipsTheHeaderAndDropsTheMarker) {
    const Bytes header = bytesOf("0123456789ABCDEFGHIJKL");  // 22 bytes
    const Bytes text = bytesOf("CRZ 0001\n");
    // In the last case, the 10 bytes of the first piece plus the held 0xFF make 11 bytes, and
    // "BCDEFGHIJKL" adds 11 more, completing the 22 skipped bytes; so the held 0xFF is skipped as
    // part of the header and not written as data.
    const std::vector<StreamCase> cases = {
        {"one piece",
         ReadoutMethod::FiscalMemory,
         {join({header, text, kEnd})},
         State::Complete,
         0,
         text},
        {"header over three pieces",
         ReadoutMethod::FiscalMemory,
         {bytesOf("0123"), bytesOf("456789ABCDEFGHIJK"), join({bytesOf("L"), text}), kEnd},
         State::Complete,
         3,
         text},
        {"a first piece shorter than the header ending in the marker",
         ReadoutMethod::FiscalMemory,
         {join({bytesOf("0123"), kEnd})},
         State::Complete,
         0,
         {}},
        {"marker inside a piece is data",
         ReadoutMethod::FiscalMemory,
         {header, join({text, kEnd, text})},
         State::Body,
         2,
         join({text, kEnd, text})},
        {"marker split: 0xFF held back, CR alone ends",
         ReadoutMethod::FiscalMemory,
         {header, join({text, kFF}), kCR},
         State::Complete,
         2,
         text},
        {"held 0xFF followed by more data is written",
         ReadoutMethod::FiscalMemory,
         {header, join({text, kFF}), text},
         State::Body,
         3,
         join({text, kFF, text})},
        {"held 0xFF followed by CR and more is data",
         ReadoutMethod::FiscalMemory,
         {header, join({text, kFF}), join({kCR, text})},
         State::Body,
         3,
         join({text, kFF, kCR, text})},
        {"0xFF held back inside the header counts as skipped",
         ReadoutMethod::FiscalMemory,
         {bytesOf("0123456789"), kFF, join({bytesOf("BCDEFGHIJKL"), text, kEnd})},
         State::Complete,
         2,
         text},
    };
    for (const StreamCase& c : cases) {
        const Fed fed = feedAll(c.method, c.pieces);
        EXPECT_EQ(fed.state, c.state) << c.name;
        if (c.state == State::Complete) {
            EXPECT_EQ(fed.endPiece, c.endPiece) << c.name;
        }
        EXPECT_EQ(fed.kept, c.kept) << c.name;
    }
}

}  // namespace
}  // namespace toolkr::testing
