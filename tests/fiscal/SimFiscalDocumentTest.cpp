// The simulated printer's fiscal document: amounts as the printer computes them, and the
// refusals it gives to steps out of order, fed with the tool's own frames.

#include "fiscal/CancelCommands.h"
#include "fiscal/ClosingCommands.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/OpeningCommands.h"
#include "fiscal/PaymentCommands.h"
#include "fiscal/TotalizeCommands.h"
#include "sim/FiscalDocument.h"
#include "sim/SimPrinter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace toolkr::sim {
namespace {

using namespace CmdKR11;

// Quantity and price are integers with their decimal counts: item(1000, 3, 250, 2) is 1,000 x
// 2,50. Unit and description are fixed.
DocumentItem item(std::int64_t quantity, int quantityDecimals, std::int64_t price,
                  int priceDecimals, bool rounded = false) {
    DocumentItem result;
    result.quantity = quantity;
    result.quantityDecimals = quantityDecimals;
    result.unitPrice = price;
    result.priceDecimals = priceDecimals;
    result.rounded = rounded;
    result.unit = "pc";
    result.description = "ITEM";
    return result;
}

TEST(SimDocumentAmounts, ItemTotalsInCents) {
    const struct {
        const char* what;
        DocumentItem item;
        // Worked case: 1,5000 x 0,333 = 0,4995, so 49 cents truncated and 50 rounded. Likewise
        // 0,00001 x 99.999,99 = 0,9999999 truncates to 99.
        std::int64_t gross;
    } cases[] = {
        {"1,000 x 2,50", item(1000, 3, 250, 2), 250},
        {"1,00 x 2,50", item(100, 2, 250, 2), 250},
        {"0,333 x 1,00 truncated", item(333, 3, 100, 2), 33},
        {"1,5 x 0,333 (3 price decimals) truncated", item(15000, 4, 333, 3), 49},
        {"1,5 x 0,333 rounded", item(15000, 4, 333, 3, true), 50},
        {"0,00001 x 99.999,99 truncated", item(1, 5, 9999999, 2), 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.item.computeGross(), c.gross) << c.what;
    }
    const struct {
        // The fields are surcharge-or-discount, percentage-or-amount, then a value in hundredths.
        // A discount comes out negative, and a percentage applies to the base passed to amountOn.
        DocumentAdjustment adjustment;
        std::int64_t amount;
    } adjustments[] = {
        {{true, false, 150}, 150},    // surcharge of 1,50
        {{false, false, 150}, -150},  // discount of 1,50
        {{true, true, 1250}, 125},    // 12,50% of 10,00
        {{false, true, 333}, -33},    // 3,33% of 10,00, truncated
    };
    for (const auto& a : adjustments) {
        EXPECT_EQ(a.adjustment.amountOn(1000), a.amount);
    }
}

// Trace: 10,00 + (3,00 - 0,50) + 7,00 with the 7,00 item cancelled. Cancelling 0,500 of item 1
// leaves 1,500 x 5,00 = 7,50, so the subtotal is 10,00 and 10% more makes 11,00. Removing the
// surcharge brings it back to 10,00. Paying 4,00 leaves 6,00, and then 7,00 overpays by 1,00.
TEST(SimDocumentAmounts, SaleTotalizationPaymentsAndReversal) {
    FiscalDocument document;
    ASSERT_EQ(document.open(FiscalDocument::kFiscal), kDocumentOk);
    // A second opening while the fiscal coupon is open is refused and leaves that coupon as it
    // was.
    EXPECT_EQ(document.open(FiscalDocument::kNonFiscal), kCfOpen);
    ASSERT_EQ(document.sell(item(2000, 3, 500, 2), {}), kDocumentOk);                  // 10,00
    ASSERT_EQ(document.sell(item(1000, 3, 300, 2), {false, false, 50}), kDocumentOk);  // 2,50
    ASSERT_EQ(document.sell(item(1000, 3, 700, 2), {}), kDocumentOk);
    ASSERT_EQ(document.cancelItem(3), kDocumentOk);
    ASSERT_EQ(document.cancelItemPart(1, 500), kDocumentOk);  // 1,500 x 5,00 = 7,50
    std::int64_t total = 0;
    ASSERT_EQ(document.totalize({true, true, 1000}, total), kDocumentOk);  // 10,00 + 10%
    EXPECT_EQ(total, 1100);
    ASSERT_EQ(document.cancelSubtotalAdjustment(true), kDocumentOk);
    EXPECT_EQ(document.total(), 1000);

    std::int64_t balance = 0;
    ASSERT_EQ(document.pay(1, 400, balance), kDocumentOk);
    EXPECT_EQ(balance, 600);
    EXPECT_EQ(document.phase(), FiscalDocument::Phase::Paying);
    ASSERT_EQ(document.pay(2, 700, balance), kDocumentOk);
    EXPECT_EQ(balance, -100);  // change
    // Moves the 7,00 paid with method 2 to method 3.
    ASSERT_EQ(document.reversePayment(2, 3, 700), kDocumentOk);
    EXPECT_EQ(document.paidWith(2), 0);
    EXPECT_EQ(document.paidWith(3), 700);
    // After finishing no document is open, so a non-fiscal one may open.
    ASSERT_EQ(document.finish(), kDocumentOk);
    EXPECT_EQ(document.kind(), FiscalDocument::kNone);
    ASSERT_EQ(document.open(FiscalDocument::kNonFiscal), kDocumentOk);
}

// A printer driven by the tool's own frames.
class SimFiscal : public ::testing::Test {
  protected:
    std::string send(const Frame& frame) {
        // The frame must build cleanly. The answer is read as raw bytes at the printer's own
        // speed.
        EXPECT_TRUE(frame.ok()) << frame.error();
        const Bytes answer = printer.receive(frame.bytes(), printer.speed()).joined();
        return {answer.begin(), answer.end()};
    }
    // The error code of the answer (bytes 3..5).
    std::string error(const Frame& frame) { return send(frame).substr(3, 3); }

    // By default this is 1,000 x 2,50 under tax code 01, with the quantity string read at three
    // decimals until ItemQuantityDecimalsFrame changes that.
    static SaleItem sale(std::string taxCode = "01") {
        SaleItem item;
        item.taxCode = std::move(taxCode);
        item.quantity = "0001000";
        item.unitPrice = "00000250";
        item.unit = "pc";
        item.description = "CANETA";
        return item;
    }
    static Adjustment none() { return {}; }

    // A fresh KR35H for each test, so COOs start at 000001.
    SimPrinter printer{ModelKR35H};
};

TEST_F(SimFiscal, ACouponFromOpeningToClosing) {
    // As the checks here show, register 56 holds the open document's COO, or 0 with none open.
    EXPECT_EQ(printer.registerText(56), "0");
    const std::string opened = send(OpenCouponFrame(OpeningMode::FiscalCoupon, {}));
    EXPECT_EQ(opened.substr(1, 5), "00000");
    EXPECT_EQ(opened.substr(9, 6), "000001");  // the COO
    EXPECT_EQ(printer.registerText(56), "1");
    EXPECT_EQ(printer.registerText(46), "1");

    EXPECT_EQ(error(InmetroLegendFrame()), "000");
    // With two quantity decimals the next "0000300" is 3,00, so 3,00 x 2,50 = 7,50.
    EXPECT_EQ(error(ItemQuantityDecimalsFrame('2')), "000");
    SaleItem twoDecimals = sale();
    twoDecimals.quantity = "0000300";                     // 3,00 with the decimals just set
    EXPECT_EQ(error(SellItemFrame(twoDecimals)), "000");  // 7,50
    EXPECT_EQ(error(SellItemFrame(sale("18"))), "000");   // 1,000 x 2,50 under F2
    EXPECT_EQ(error(AdjustSoldItemFrame("2", {AdjustmentKind::Discount, false, "50"})), "000");

    const std::string totalized = send(TotalizeFrame(none(), false));
    EXPECT_EQ(totalized.substr(9, 12), "000000000950");
    // Paying 5,00 of 9,50 leaves +4,50. Then 10,00 overpays by 5,50, shown with a minus sign.
    const std::string partly = send(PayFrame("01", "000000000500", "", false));
    EXPECT_EQ(partly.substr(9, 13), "+000000000450");
    const std::string paid = send(PayFrame("02", "000000001000", "troco", false));
    EXPECT_EQ(paid.substr(9, 13), "-000000000550");
    EXPECT_EQ(error(ReversePaymentFrame("02", "03", "000000000500", "")), "000");

    EXPECT_EQ(error(CloseCouponFrame(true, 3, "Volte sempre!\r\n")), "000");
    EXPECT_EQ(printer.registerText(56), "0");
    // Closing leaves the printer busy printing, while register 56 is already back to 0.
    EXPECT_TRUE(printer.printing());
    // The COO goes on counting across kinds: the non-fiscal coupon takes 000002.
    EXPECT_EQ(send(OpenCouponFrame(OpeningMode::NonFiscalCoupon, {})).substr(9, 6), "000002");
    EXPECT_EQ(printer.registerText(56), "2");
}

TEST_F(SimFiscal, RefusesStepsOutOfOrder) {
    // Registers 125 and 126 of a new printer: rates at 01..05, methods 01..04.
    const struct {
        const char* what;
        std::optional<Frame> before;  // sent first
        Frame frame;
        const char* code;
    } cases[] = {
        {"sale without a coupon", std::nullopt, SellItemFrame(sale()), "082"},
        {"totalization without a coupon", std::nullopt, TotalizeFrame(none(), false), "082"},
        {"closing without a document", std::nullopt, CloseDocumentFrame(0, ""), "083"},
        {"second opening", OpenCouponFrame(OpeningMode::FiscalCoupon, {}),
         OpenCouponFrame(OpeningMode::NonFiscalCoupon, {}), "078"},
        {"non-fiscal code in a fiscal coupon", std::nullopt, CancelItemFrame("1", true), "083"},
        {"general closing of a fiscal coupon", std::nullopt, CloseDocumentFrame(0, ""), "078"},
        {"unprogrammed rate", std::nullopt, SellItemFrame(sale("09")), "090"},
        {"item not sold", std::nullopt, CancelItemFrame("1", false), "094"},
        {"totalization of nothing", std::nullopt, TotalizeFrame(none(), false), "102"},
        {"payment before totalization", SellItemFrame(sale()), PayFrame("01", "1", "", false),
         "119"},
        {"subtotal cancellation before totalization", std::nullopt,
         CancelSubtotalAdjustmentFrame(false, false), "114"},
        {"closing before payment", std::nullopt, CloseCouponFrame(false, 0, ""), "120"},
        {"second sold-item discount",
         AdjustSoldItemFrame("1", {AdjustmentKind::Discount, false, "10"}),
         AdjustSoldItemFrame("1", {AdjustmentKind::Surcharge, false, "10"}), "096"},
        {"partial cancel of the whole quantity", std::nullopt, CancelItemPartFrame("1", "0001000"),
         "111"},
        {"cancelling the item's discount", std::nullopt, CancelItemAdjustmentFrame("1", false),
         "000"},
        {"unprogrammed method", TotalizeFrame(none(), false), PayFrame("09", "1", "", false),
         "118"},
        {"sale after totalization", std::nullopt, SellItemFrame(sale()), "087"},
        {"subtotal without surcharge", std::nullopt, CancelSubtotalAdjustmentFrame(true, false),
         "113"},
        {"zero payment", std::nullopt, PayFrame("01", "0", "", false), "077"},
        {"reversal to the same method", PayFrame("01", "100", "", false),
         ReversePaymentFrame("01", "01", "100", ""), "166"},
        {"reversal beyond what was paid", std::nullopt, ReversePaymentFrame("01", "02", "101", ""),
         "134"},
        {"rounding mode other than A or T", std::nullopt, ItemCalculationFrame('X'), "184"},
        {"quantity decimals of 6", std::nullopt, ItemQuantityDecimalsFrame('6'), "026"},
    };
    // Cases share one printer and run in order, each relying on what earlier ones left. "second
    // opening" leaves a fiscal coupon open for the rest, its "before" sale is item 1 for the item
    // cases, and the totalization before "unprogrammed method" makes later sales fail with 087.
    for (const auto& c : cases) {
        if (c.before) {
            // The answer to the preparing frame is ignored; only the case's own frame is judged.
            send(*c.before);
        }
        EXPECT_EQ(error(c.frame), c.code) << c.what;
    }
    // Malformed fields: a bitmap other than 1..5 and a frame cut short.
    const Bytes badBitmap = Frame::fs('F', 210).raw("0").byte(kEsc).raw("B9").endedText("").bytes();
    const Bytes answer = printer.receive(badBitmap, printer.speed()).joined();
    EXPECT_EQ(std::string(answer.begin() + 3, answer.begin() + 6), "177");
    // A sale frame holding only "01000" is cut short of its remaining fields.
    EXPECT_EQ(error(Frame::fs('F', 201).raw("01000")), "188");
}

// The report takes COO 000001, and 232 closes it, so the coupon then gets 000002. While the coupon
// is open the report is refused with 078. Cancelling the coupon clears the document-open bit.
TEST_F(SimFiscal, SharesTheOpenDocumentAndTheCooWithTheOtherDocuments) {
    // A management report holds the printer: no coupon opens until it is closed.
    EXPECT_EQ(send(Frame::fs('F', 230).raw("01")).substr(9, 6), "000001");
    EXPECT_EQ(error(OpenCouponFrame(OpeningMode::FiscalCoupon, {})), "081");
    EXPECT_EQ(error(Frame::fs('F', 232)), "000");
    EXPECT_EQ(send(OpenCouponFrame(OpeningMode::FiscalCoupon, {})).substr(9, 6), "000002");
    EXPECT_TRUE(printer.statusBit(sim::kStatusDocumentOpen));
    EXPECT_EQ(error(Frame::fs('F', 230).raw("01")), "078");
    EXPECT_EQ(error(CancelDocumentFrame(false)), "000");
    EXPECT_FALSE(printer.statusBit(sim::kStatusDocumentOpen));
}

TEST_F(SimFiscal, CancellingADocumentOfEitherKind) {
    send(OpenCouponFrame(OpeningMode::NonFiscalCoupon, {}));
    // Cancelling as fiscal while a non-fiscal coupon is open is refused. So is totalizing it with
    // nothing registered. Only the matching cancellation succeeds and resets register 46.
    EXPECT_EQ(error(CancelDocumentFrame(false)), "082");
    EXPECT_EQ(error(TotalizeFrame(none(), true)), "102");
    EXPECT_EQ(error(CancelDocumentFrame(true)), "000");
    EXPECT_EQ(printer.registerText(46), "0");
    send(OpenCouponFrame(OpeningMode::FiscalCoupon, {}));
    // The fiscal coupon is cancelled with the other flag, and register 56 returns to 0.
    EXPECT_EQ(error(CancelDocumentFrame(false)), "000");
    EXPECT_EQ(printer.registerText(56), "0");
}

}  // namespace
}  // namespace toolkr::sim
