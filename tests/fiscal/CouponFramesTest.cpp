/*
 * Checks the command builders for a coupon by comparing each built frame, byte for byte, with one
 * put together here by `fs` from an introducer, letter, code, body and checksum. A frame is built,
 * then `ok()` or `error()` tells whether its fields fitted, and `bytes()` gives what goes to the
 * printer. Fixed-width fields are right-aligned with zeros, codes and units are padded with
 * spaces, and each free text ends with one 0xFF byte. The tests also cover how long texts are cut
 * or refused, the one-character adjustment type, and how `linesWithCrLf` rewrites line breaks.
 */
#include "fiscal/CancelCommands.h"
#include "fiscal/ClosingCommands.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/OpeningCommands.h"
#include "fiscal/PaymentCommands.h"
#include "fiscal/PrinterText.h"
#include "fiscal/TotalizeCommands.h"

#include <gtest/gtest.h>

namespace toolkr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An FS frame: the introducer, letter, code and `body`, then the checksum of all before it.
Bytes fs(char letter, std::uint8_t code, const std::string& body = {}) {
    // The checksum is taken after the body is appended, so it covers the introducer, letter, code
    // and every body byte.
    Bytes frame = {kFs, static_cast<std::uint8_t>(letter), code};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

// The single byte that closes each free-text field; an opening with no consumer still carries
// three of them, one for each empty consumer field.
const std::string kEnd(1, '\xFF');

// Fills the Adjustment aggregate in its field order, so the cases can build one in a single call.
Adjustment adjustment(AdjustmentKind kind, bool percentage, std::string digits) {
    return {kind, percentage, std::move(digits)};
}

// Every ByteForByte case copies this item and changes one field, so `head` and `tail` below match
// all the cases that leave those fields alone.
CmdKR11::SaleItem saleItem() {
    CmdKR11::SaleItem item;
    item.taxCode = "01";
    item.quantity = "0001000";
    item.unitPrice = "00000250";
    item.code = "123";
    item.unit = "pc";
    item.description = "CANETA";
    return item;
}

// `None` gives '1' whether or not it is a percentage, the same as a discount by value; in
// ByteForByte it goes out as "1" followed by eleven zeros.
TEST(AdjustmentType, OneCharacterPerChoice) {
    const struct {
        AdjustmentKind kind;
        bool percentage;
        char type;
    } cases[] = {
        {AdjustmentKind::Surcharge, false, '3'}, {AdjustmentKind::Surcharge, true, '2'},
        {AdjustmentKind::Discount, false, '1'},  {AdjustmentKind::Discount, true, '0'},
        {AdjustmentKind::None, false, '1'},      {AdjustmentKind::None, true, '1'},
    };
    for (const auto& c : cases) {
        // The digits are left empty because the type comes only from the kind and the percentage
        // flag.
        EXPECT_EQ(adjustmentType({c.kind, c.percentage, {}}), c.type)
            << static_cast<int>(c.kind) << c.percentage;
    }
}

TEST(CouponFrames, ByteForByte) {
    CmdKR11::SaleItem none = saleItem();
    // The expected frame carries eleven zeros, not these nines, so the digits of a `None`
    // adjustment never reach the frame.
    none.adjustment = adjustment(AdjustmentKind::None, false, "99999999999");  // ignored
    CmdKR11::SaleItem surcharge = saleItem();
    // A percentage travels as four digits followed by seven zeros ("1250" then "0000000"), which
    // fills the same eleven places that a value adjustment such as "12345678901" fills alone.
    surcharge.adjustment = adjustment(AdjustmentKind::Surcharge, true, "1250");
    CmdKR11::SaleItem unitAndDiscount = saleItem();
    unitAndDiscount.unit = "cxa";
    unitAndDiscount.adjustment = adjustment(AdjustmentKind::Discount, false, "12345678901");
    CmdKR11::SaleItem emptyUnit = saleItem();
    emptyUnit.unit = "";
    // The 27-character description is cut to "DESCRICAO COM" (13 characters) in one-line mode,
    // where the two characters before the code read "13". In `full` they read "00" and the whole
    // text goes out.
    CmdKR11::SaleItem longOneLine = saleItem();
    longOneLine.description = "DESCRICAO COM MAIS DE TREZE";
    CmdKR11::SaleItem full = longOneLine;
    full.oneLineDescription = false;

    // Tax code (2), quantity (7) and unit price (8), which none of the items change.
    const std::string head =
        "01"
        "0001000"
        "00000250";
    // The item code is padded with spaces to 14 and the unit to 3, so "pc" becomes "pc " and an
    // empty unit becomes three spaces.
    const std::string tail =
        "123           "
        "pc ";
    const struct {
        const char* what;
        Frame frame;
        Bytes expected;
    } cases[] = {
        {"open CF without consumer",
         CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::FiscalCoupon, {}),
         fs('F', 200, kEnd + kEnd + kEnd)},
        {"open CNF with consumer",
         CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::NonFiscalCoupon,
                                  {"123.456.789-09", "Jos\xE9", "Rua A, 1"}),
         fs('F', 219, "123.456.789-09" + kEnd + "Jos\xE9" + kEnd + "Rua A, 1" + kEnd)},
        {"sell with none", CmdKR11::SellItemFrame(none),
         fs('F', 201,
            head +
                "1"
                "00000000000"
                "13" +
                tail + "CANETA" + kEnd)},
        {"sell with a 12,50% surcharge", CmdKR11::SellItemFrame(surcharge),
         fs('F', 201,
            head +
                "2"
                "1250"
                "0000000"
                "13" +
                tail + "CANETA" + kEnd)},
        {"sell with a three-character unit and a discount by value",
         CmdKR11::SellItemFrame(unitAndDiscount),
         fs('F', 201,
            head +
                "1"
                "12345678901"
                "13"
                "123           "
                "cxa"
                "CANETA" +
                kEnd)},
        {"sell with an empty unit", CmdKR11::SellItemFrame(emptyUnit),
         fs('F', 201,
            head +
                "1"
                "00000000000"
                "13"
                "123           "
                "   "
                "CANETA" +
                kEnd)},
        {"one-line description cut to 13", CmdKR11::SellItemFrame(longOneLine),
         fs('F', 201,
            head +
                "1"
                "00000000000"
                "13" +
                tail + "DESCRICAO COM" + kEnd)},
        {"full description whole", CmdKR11::SellItemFrame(full),
         fs('F', 201,
            head +
                "1"
                "00000000000"
                "00" +
                tail + "DESCRICAO COM MAIS DE TREZE" + kEnd)},
        {"INMETRO legend", CmdKR11::InmetroLegendFrame(), fs('C', 215, "1")},
        {"truncation", CmdKR11::ItemCalculationFrame('T'), fs('C', 219, "T")},
        {"quantity decimals", CmdKR11::ItemQuantityDecimalsFrame('4'), fs('C', 217, "4")},
        {"discount of 5% on item 7",
         CmdKR11::AdjustSoldItemFrame("7", adjustment(AdjustmentKind::Discount, true, "0500")),
         fs('F', 202,
            "007"
            "0"
            "0500"
            "0000000")},
        {"cancel item", CmdKR11::CancelItemFrame("012", false), fs('F', 203, "012")},
        {"cancel item, non-fiscal", CmdKR11::CancelItemFrame("012", true), fs('F', 221, "012")},
        {"cancel part", CmdKR11::CancelItemPartFrame("2", "0000100"),
         fs('F', 204,
            "002"
            "0000100")},
        {"cancel item adjustment", CmdKR11::CancelItemAdjustmentFrame("3", false),
         fs('F', 205, "003")},
        {"cancel item adjustment, non-fiscal", CmdKR11::CancelItemAdjustmentFrame("3", true),
         fs('F', 222, "003")},
        {"cancel subtotal surcharge", CmdKR11::CancelSubtotalAdjustmentFrame(true, false),
         fs('F', 208, "1")},
        {"cancel subtotal discount, non-fiscal",
         CmdKR11::CancelSubtotalAdjustmentFrame(false, true), fs('F', 224, "0")},
        {"cancel document", CmdKR11::CancelDocumentFrame(false), fs('F', 211)},
        {"cancel document, non-fiscal", CmdKR11::CancelDocumentFrame(true), fs('F', 229)},
        {"totalize with 10% discount",
         CmdKR11::TotalizeFrame(adjustment(AdjustmentKind::Discount, true, "1000"), false),
         fs('F', 206,
            "0"
            "1000"
            "00000000")},
        {"totalize non-fiscal with a surcharge by value",
         CmdKR11::TotalizeFrame(adjustment(AdjustmentKind::Surcharge, false, "150"), true),
         fs('F', 223,
            "3"
            "000000000150")},
        {"pay", CmdKR11::PayFrame("01", "000000001000", "troco", false),
         fs('F', 209,
            "01"
            "000000001000"
            "troco" +
                kEnd)},
        {"pay non-fiscal", CmdKR11::PayFrame("03", "5", "", true),
         fs('F', 225,
            "03"
            "000000000005" +
                kEnd)},
        {"reverse", CmdKR11::ReversePaymentFrame("02", "01", "000000000500", "ok\r\n"),
         fs('F', 228,
            "02"
            "01"
            "000000000500"
            "ok\r\n" +
                kEnd)},
        {"close CF with bitmap 3 and no message", CmdKR11::CloseCouponFrame(false, 3, ""),
         fs('F', 210,
            "0\x1B"
            "B3" +
                kEnd)},
        {"close CF with additional coupon, no bitmap",
         CmdKR11::CloseCouponFrame(true, CmdKR11::kNoPromotionalBitmap, "Volte!\r\n"),
         fs('F', 210, std::string("1\0\0\0", 4) + "Volte!\r\n" + kEnd)},
        {"close other document", CmdKR11::CloseDocumentFrame(5, "x"),
         fs('F', 226,
            "\x1B"
            "B5"
            "x" +
                kEnd)},
    };
    // ASSERT rather than EXPECT: a frame that failed has no bytes worth comparing, and its error
    // is printed with the case name.
    for (const auto& c : cases) {
        ASSERT_TRUE(c.frame.ok()) << c.what << ": " << c.frame.error();
        EXPECT_EQ(c.frame.bytes(), c.expected) << c.what;
    }
}

// 600 characters of free text go out whole; 700 are cut to their first 619. The short amount "1"
// is still widened to twelve digits.
TEST(CouponFrames, LongTextsAreCutToTheirLimit) {
    const std::string free600(600, 'a');
    const Frame whole = CmdKR11::ReversePaymentFrame("01", "02", "000000000100", free600);
    EXPECT_EQ(whole.bytes(), fs('F', 228,
                                "01"
                                "02"
                                "000000000100" +
                                    free600 + kEnd));

    const std::string over(700, 'm');
    const Frame reversal = CmdKR11::ReversePaymentFrame("01", "02", "1", over);
    // Bitmap 0 writes three zero bytes after the "0", the same as `kNoPromotionalBitmap` in
    // ByteForByte, where bitmap 3 writes ESC 'B' '3' in those places.
    const Frame closing = CmdKR11::CloseCouponFrame(false, 0, over);
    EXPECT_EQ(reversal.bytes(), fs('F', 228,
                                   "01"
                                   "02"
                                   "000000000001" +
                                       over.substr(0, 619) + kEnd));
    EXPECT_EQ(closing.bytes(),
              fs('F', 210, std::string("0\0\0\0", 4) + over.substr(0, 619) + kEnd));
}

// A field that does not fit its width fails the whole frame instead of being cut: code 15 > 14,
// unit 4 > 3, a comma in a numeric field, percentage 5 > 4, item number 4 > 3, value 13 > 12.
TEST(CouponFrames, FieldsThatDoNotFitFailTheFrame) {
    CmdKR11::SaleItem longCode = saleItem();
    longCode.code = "123456789012345";
    CmdKR11::SaleItem longUnit = saleItem();
    longUnit.unit = "caix";
    CmdKR11::SaleItem letters = saleItem();
    letters.quantity = "1,000";
    CmdKR11::SaleItem widePercentage = saleItem();
    widePercentage.adjustment = adjustment(AdjustmentKind::Discount, true, "12500");
    const struct {
        const char* what;
        Frame frame;
    } cases[] = {
        {"item code of 15", CmdKR11::SellItemFrame(longCode)},
        {"unit of 4", CmdKR11::SellItemFrame(longUnit)},
        {"separators in the quantity", CmdKR11::SellItemFrame(letters)},
        {"percentage of 5 digits", CmdKR11::SellItemFrame(widePercentage)},
        {"item number of 4 digits", CmdKR11::CancelItemFrame("1000", false)},
        {"value of 13 digits", CmdKR11::PayFrame("01", "1234567890123", "", false)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.frame.ok()) << c.what;
    }
}

// A message typed or pasted with CR LF or lone CR breaks goes out with one CR LF a line, never
// CR CR LF.
TEST(PrinterText, EveryLineBreakGoesOutAsOneCrLf) {
    // Each non-empty last line also gets its CR LF, a trailing break adds no extra empty line, an
    // empty text stays empty, and blank lines in the middle are kept.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"", ""},
        {"Volte", "Volte\r\n"},
        {"Volte\nsempre\n", "Volte\r\nsempre\r\n"},
        {"Volte\r\nsempre", "Volte\r\nsempre\r\n"},
        {"Volte\rsempre\r\n", "Volte\r\nsempre\r\n"},
        {"a\n\nb", "a\r\n\r\nb\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linesWithCrLf(QString::fromUtf8(c.typed)), QString::fromUtf8(c.sent)) << c.typed;
    }
}

}  // namespace
}  // namespace toolkr
