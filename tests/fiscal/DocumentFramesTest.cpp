// The frames of the non-fiscal documents byte for byte: the non-fiscal totalizer amount, the
// withdrawal and supply, and the card receipt's steps.

#include "fiscal/CardReceiptCommands.h"
#include "fiscal/NonFiscalCommands.h"
#include "fiscal/PrinterText.h"
#include "fiscal/TicketCommands.h"
#include "link/Link.h"

#include <gtest/gtest.h>

namespace toolkr::document_frames {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an expected frame: FS, the letter F, the command code, the body as given, and then the
// checksum that FrameChecksum computes over all the bytes before it. For example, fs(214) is four
// bytes: three of header and the checksum.
Bytes fs(std::uint8_t code, const std::string& body = {}) {
    Bytes frame = {kFs, 'F', code};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

// A single 0xFF byte, which ends each variable-length text field in these frames.
const std::string kEnd(1, '\xFF');
// Three zero bytes stand where a card receipt text would carry ESC, B and its bitmap digit.
const std::string kNoBitmap(3, '\0');

// A card receipt request whose fields are already padded. Only the consumer data varies between
// cases.
CmdKR11::CardReceipt receipt(CmdKR11::ConsumerData consumer = {}) {
    return {"03", "02", "000123", "000000001000", std::move(consumer)};
}

TEST(DocumentFrames, ByteForByte) {
    // 700 characters go in so that the withdrawal case shows the text cut to kDocumentTextLimit.
    const std::string longText(700, 'x');
    const struct {
        const char* what;
        Frame frame;
        Bytes expected;
    } cases[] = {
        {"non-fiscal amount without discount or surcharge",
         CmdKR11::RegisterNonFiscalFrame("03", "00000005000", {}),
         fs(220,
            "03"
            "00000005000"
            "1"
            "00000000000")},
        {"non-fiscal amount with a 10% discount",
         CmdKR11::RegisterNonFiscalFrame("05", "00000005000",
                                         {AdjustmentKind::Discount, true, "1000"}),
         fs(220,
            "05"
            "00000005000"
            "0"
            "1000"
            "0000000")},
        {"supply of 50,00 without text",
         CmdKR11::CashMovementFrame(CmdKR11::CashMovement::Supply, "5000", ""),
         fs(236, "00000005000" + kEnd)},
        {"withdrawal with a text of 700 characters cut to 619",
         CmdKR11::CashMovementFrame(CmdKR11::CashMovement::Withdrawal, "1000", longText),
         fs(227, "00000001000" + std::string(kDocumentTextLimit, 'x') + kEnd)},
        {"card receipt without consumer data", CmdKR11::EmitCardReceiptFrame(receipt()),
         fs(212,
            "03"
            "02"
            "000123"
            "000000001000" +
                kEnd + kEnd + kEnd)},
        {"card receipt with consumer data",
         CmdKR11::EmitCardReceiptFrame(receipt({"123", "Jos\xE9", "Rua A"})),
         fs(212,
            "03"
            "02"
            "000123"
            "000000001000"
            "123" +
                kEnd + "Jos\xE9" + kEnd + "Rua A" + kEnd)},
        {"card receipt text with bitmap 3", CmdKR11::CardReceiptTextFrames("Texto\r\n", '3')[0],
         fs(213,
            "\x1B"
            "B3"
            "Texto\r\n" +
                kEnd)},
        {"card receipt text without bitmap", CmdKR11::CardReceiptTextFrames("Texto\r\n", '0')[0],
         fs(213, kNoBitmap + "Texto\r\n" + kEnd)},
        {"close card receipt", CmdKR11::CloseCardReceiptFrame(), fs(214)},
        {"installment copy without consumer data", CmdKR11::CardReceiptCopyFrame({}),
         fs(215, kEnd + kEnd + kEnd)},
        {"installment copy with a name", CmdKR11::CardReceiptCopyFrame({"", "Ana", ""}),
         fs(215, kEnd + "Ana" + kEnd + kEnd)},
        {"reprint", CmdKR11::ReprintCardReceiptFrame(), fs(217)},
        {"reversal", CmdKR11::ReverseCardReceiptFrame("124", {}),
         fs(218, "000124" + kEnd + kEnd + kEnd)},
    };
    // ASSERT stops at the first frame that failed to build, since its bytes could not be compared.
    // The frame's error text says why it failed.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.frame.ok()) << c.what << ": " << c.frame.error();
        EXPECT_EQ(c.frame.bytes(), c.expected) << c.what;
    }
}

CmdKR11::Trip trip() {
    CmdKR11::Trip t;
    // The lengths are known so that the padding can be checked: an origin of 13 characters pads to
    // 34.
    t.origin = "Florianopolis";  // 13 characters
    t.destination = "Curitiba";
    t.originState = "SC";
    t.destinationState = "PR";
    t.route = "BR-101";
    t.platform = "P001";
    t.seat = "001";
    t.mode = '2';      // "Ferroviário"
    t.category = '3';  // "Internacional"
    t.boarding = "13122026081500";
    return t;
}

TEST(TicketFrames, ByteForByte) {
    // The carrier field is 48 bytes: two asterisks, 44 spaces and two asterisks, whatever the trip
    // holds.
    const std::string carrier = "**" + std::string(44, ' ') + "**";
    const struct {
        const char* what;
        Frame frame;
        Bytes expected;
    } cases[] = {
        {"origin state", CmdKR11::TicketOriginStateFrame("SC"), fs(239, "SC")},
        {"opening without passenger", CmdKR11::OpenTicketFrame(trip(), {}),
         fs(237, "Florianopolis" + std::string(21, ' ') + "Curitiba" + std::string(26, ' ') + "PR" +
                     "BR-101" + std::string(33, ' ') + carrier + "P001" + "001" + "2" + "3" +
                     "13122026081500" + kEnd + kEnd + kEnd)},
        {"ticket item with a discount of 1,00",
         CmdKR11::TicketItemFrame("17", "00008990", {AdjustmentKind::Discount, false, "100"},
                                  "Passagem"),
         fs(238,
            "17"
            "00008990"
            "1"
            "00000000100"
            "Passagem" +
                kEnd)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.frame.ok()) << c.what << ": " << c.frame.error();
        EXPECT_EQ(c.frame.bytes(), c.expected) << c.what;
    }
}

TEST(TicketFrames, TripRecordHasTheFixedCarrierWhateverIsTyped) {
    // The offsets follow the widths: origin at 0–33, destination at 34–67, both states at 68–71,
    // the route at 72–110, the carrier at 111–158, and then platform, seat, mode, category and
    // boarding from 159. That makes 182 bytes in all.
    const std::string record = CmdKR11::TripRecord(trip());
    ASSERT_EQ(record.size(), static_cast<std::size_t>(CmdKR11::kTripRecordLength));
    EXPECT_EQ(record.substr(0, 34), "Florianopolis" + std::string(21, ' '));
    EXPECT_EQ(record.substr(68, 4), "SCPR");
    EXPECT_EQ(record.substr(111, 48), "**" + std::string(44, ' ') + "**");
    EXPECT_EQ(record.substr(159),
              "P001001"
              "23"
              "13122026081500");
}

TEST(DocumentFrames, MalformedNumbersFailTheFrame) {
    const struct {
        const char* what;
        Frame frame;
    } cases[] = {
        {"value of 12 digits in an 11-digit field",
         CmdKR11::RegisterNonFiscalFrame("03", "123456789012", {})},
        {"totalizer that is no number", CmdKR11::RegisterNonFiscalFrame("A3", "1", {})},
        {"COO of seven digits", CmdKR11::ReverseCardReceiptFrame("1234567", {})},
        {"text holding the end byte", CmdKR11::CashMovementFrame(CmdKR11::CashMovement::Supply, "1",
                                                                 "a\xFF"
                                                                 "b")},
    };
    // A malformed field leaves the frame without valid bytes. Only ok() is checked here, not the
    // error text.
    for (const auto& c : cases) {
        EXPECT_FALSE(c.frame.ok()) << c.what;
    }
}

// A card receipt text longer than a frame goes in pieces that each fit the request buffer,
// broken after a line where one fits; only the first carries the bitmap.
TEST(DocumentFrames, LongCardReceiptTextSplitsWithTheBitmapOnlyFirst) {
    std::string text;
    // Forty lines of 38 letters plus CRLF make 40 bytes each and 1600 in all, too many for one
    // request buffer.
    for (int line = 0; line < 40; ++line) {
        text += std::string(38, static_cast<char>('a' + line % 26)) + "\r\n";
    }
    const std::vector<Frame> frames = CmdKR11::CardReceiptTextFrames(text, '2');
    ASSERT_GE(frames.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Bytes& bytes = frames[i].bytes();
        ASSERT_TRUE(frames[i].ok()) << i;
        ASSERT_LE(bytes.size(), kRequestSize) << i;
        // Byte 2 is the command code, and bytes 3 to 5 are the bitmap prefix: ESC B 2 on the first
        // piece and three zeros on every later one.
        EXPECT_EQ(bytes[2], 213) << i;
        const std::string prefix(bytes.begin() + 3, bytes.begin() + 6);
        EXPECT_EQ(prefix, i == 0 ? std::string("\x1B"
                                               "B2")
                                 : kNoBitmap)
            << i;
        // Each piece ends with 0xFF and then the checksum, so its text lies from byte 6 up to the
        // last two bytes.
        EXPECT_EQ(bytes[bytes.size() - 2], 0xFF) << i;
        const std::string piece(bytes.begin() + 6, bytes.end() - 2);
        // Every piece except the last must end at a line break, and joining all the pieces must
        // give back the text unchanged.
        EXPECT_TRUE(i + 1 == frames.size() || piece.ends_with("\r\n")) << i;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace toolkr::document_frames
