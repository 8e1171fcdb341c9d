// The non-fiscal documents' steps against the simulated printer: whole documents as a bench
// technician issues them, and the printer's refusals read in its own words.

#include "fiscal/CouponSteps.h"
#include "fiscal/DocumentSteps.h"
#include "fiscal/TicketSteps.h"
#include "platform/Clock.h"
#include "sim/DocumentRefusals.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace toolkr::testing {
namespace {

using CmdKR11::CashMovement;

// A printer whose prints end at once, reached in-process, with its waits run fast.
struct DocumentRig {
    // rig is built from the clock member, which is declared before it, so the clock exists first.
    // The port must open for any step to reach the printer.
    DocumentRig() : rig(Wire::InProcess, ModelKR35H, clock) {
        rig.printer.setPrintDuration(std::chrono::milliseconds(0));
        EXPECT_TRUE(rig.open());
        rig.link.printer().setConnected(true);
    }

    Link& link() { return rig.link; }

    // A fiscal coupon of one item of 10,00 paid with `method`; its COO.
    std::string fiscalCoupon(const std::string& method = "03") {
        // Each step is checked without stopping, so a refused step is reported and the rest of the
        // coupon is still attempted.
        std::string coo;
        EXPECT_EQ(openCouponStep(link(), CmdKR11::OpeningMode::FiscalCoupon, std::nullopt, coo),
                  StepResult::Accepted);
        SaleRequest sale;
        sale.taxCode = "01";
        sale.quantity = "0001000";
        sale.unitPrice = "00001000";
        sale.unit = QStringLiteral("pc");
        sale.description = QStringLiteral("ITEM");
        EXPECT_EQ(sellItemStep(link(), sale), StepResult::Accepted);
        std::string subtotal;
        EXPECT_EQ(totalizeStep(link(), {}, subtotal), StepResult::Accepted);
        CmdKR11::Balance balance;
        EXPECT_EQ(payStep(link(), method, "000000001000", {}, balance), StepResult::Accepted);
        EXPECT_EQ(closeStep(link(), false, 0, {}), StepResult::Accepted);
        return coo;
    }

    StepResult emitReceipt(const std::string& coo, const std::string& method = "03",
                           const std::string& installments = "02") {
        std::string ccdCoo;
        const StepResult step = emitCardReceiptStep(
            link(), {method, installments, coo, "000000001000", std::nullopt}, ccdCoo);
        // The card receipt's COO is kept for later steps, such as the reversal, that have to name
        // it.
        lastCcd = ccdCoo;
        return step;
    }

    std::string openNonFiscalCoupon() {
        std::string coo;
        EXPECT_EQ(openCouponStep(link(), CmdKR11::OpeningMode::NonFiscalCoupon, std::nullopt, coo),
                  StepResult::Accepted);
        return coo;
    }

    // The FS codes the printer received since the last call, register reads left out.
    std::vector<int> sentCodes() {
        // Because the received frames are cleared, each call returns only what came after the
        // previous call. A call whose result is ignored discards the setup traffic.
        std::vector<int> codes;
        for (const auto& frame : rig.printer.receivedFrames()) {
            if (frame.size() >= 3 && frame[0] == kFs && frame[1] == 'F') {
                codes.push_back(frame[2]);
            }
        }
        rig.printer.clearReceivedFrames();
        return codes;
    }

    ScaledClock clock{20};
    SimRig rig;
    std::string lastCcd;
};

TEST(DocumentSteps, NonFiscalAmountJoinsTheCouponTotal) {
    DocumentRig d;
    d.openNonFiscalCoupon();
    // "Recebimento" is totalizer 03; 50,00 less 10%.
    ASSERT_EQ(
        nonFiscalItemStep(d.link(), "03", "00000005000", {AdjustmentKind::Discount, true, "1000"}),
        StepResult::Accepted)
        << d.rig.messages.errors().join(" | ").toStdString();
    std::string subtotal;
    ASSERT_EQ(totalizeStep(d.link(), {}, subtotal), StepResult::Accepted);
    // 50,00 less 10% is 45,00, written as twelve digits.
    EXPECT_EQ(subtotal, "000000004500");
    CmdKR11::Balance balance;
    ASSERT_EQ(payStep(d.link(), "01", "000000004500", {}, balance), StepResult::Accepted);
    EXPECT_EQ(closeStep(d.link(), false, 0, {}), StepResult::Accepted);
    // The codes follow the steps in order: opening 219, amount 220, then totalize, pay and close
    // as 223, 225 and 226.
    EXPECT_EQ(d.sentCodes(), (std::vector<int>{219, 220, 223, 225, 226}));
}

TEST(DocumentSteps, CardReceiptFromEmissionToReversal) {
    DocumentRig d;
    const std::string cf = d.fiscalCoupon();
    // Discards the coupon's frames, so the last check sees the card receipt's alone.
    d.sentCodes();
    ASSERT_EQ(d.emitReceipt(cf), StepResult::Accepted)
        << d.rig.messages.errors().join(" | ").toStdString();
    // The card receipt takes the COO right after the coupon it refers to.
    EXPECT_EQ(std::stoi(d.lastCcd), std::stoi(cf) + 1);
    EXPECT_EQ(cardReceiptTextStep(d.link(), QStringLiteral("Via do cliente\r\n"), '3'),
              StepResult::Accepted);
    EXPECT_EQ(cardReceiptTextStep(d.link(), {}, '3'), StepResult::NotSent);  // empty memo
    EXPECT_EQ(closeCardReceiptStep(d.link()), StepResult::Accepted);
    // Consumer data with only the name filled in.
    EXPECT_EQ(cardReceiptCopyStep(d.link(), ConsumerFields{{}, QStringLiteral("Ana"), {}}),
              StepResult::Accepted);
    EXPECT_EQ(closeCardReceiptStep(d.link()), StepResult::Accepted);
    EXPECT_EQ(reprintCardReceiptStep(d.link()), StepResult::Accepted);
    std::string reversal;
    ASSERT_EQ(reverseCardReceiptStep(d.link(), d.lastCcd, std::nullopt, reversal),
              StepResult::Accepted);
    // The reversal in turn takes the COO after the card receipt's.
    EXPECT_EQ(std::stoi(reversal), std::stoi(d.lastCcd) + 1);
    // The reversal is closed by its step once printed: nothing is left open.
    EXPECT_FALSE(d.rig.printer.statusBit(7, 2));
    // 214 appears three times: closing the receipt, closing the copy, and the close the reversal
    // step sends itself. There is one 213 only, because the empty memo sent nothing.
    EXPECT_EQ(d.sentCodes(), (std::vector<int>{212, 213, 214, 215, 214, 217, 218, 214}));
    EXPECT_TRUE(d.rig.messages.errors().isEmpty())
        << d.rig.messages.errors().join(" | ").toStdString();
}

TEST(DocumentSteps, WithdrawalAndSupplyOutsideDocuments) {
    DocumentRig d;
    // The values go in unpadded, and the frame pads them to eleven digits, as the frame tests show
    // for 5000.
    EXPECT_EQ(
        cashMovementStep(d.link(), CashMovement::Withdrawal, "1000", QStringLiteral("Troco\r\n")),
        StepResult::Accepted);
    EXPECT_EQ(cashMovementStep(d.link(), CashMovement::Supply, "5000", {}), StepResult::Accepted);
    EXPECT_EQ(d.sentCodes(), (std::vector<int>{227, 236}));
}

// Each case starts from a new printer, runs `before`, then the step that must be refused
// with the printer's code.
TEST(DocumentSteps, PrinterRefusals) {
    using Setup = std::function<void(DocumentRig&)>;
    using Run = std::function<StepResult(DocumentRig&)>;
    const Setup nothing = [](DocumentRig&) {};
    const Setup cnf = [](DocumentRig& d) { d.openNonFiscalCoupon(); };
    // Cases name coupon 000001 because a new printer gives its first document that COO, as the
    // management report and ticket tests check.
    const Setup cf = [](DocumentRig& d) { d.fiscalCoupon(); };
    // Leaves a card receipt emitted and closed for the rig's only fiscal coupon.
    const Setup emitted = [](DocumentRig& d) {
        EXPECT_EQ(d.emitReceipt(d.fiscalCoupon()), StepResult::Accepted);
        EXPECT_EQ(closeCardReceiptStep(d.link()), StepResult::Accepted);
    };
    const Run amountIn = [](DocumentRig& d) {
        return nonFiscalItemStep(d.link(), "03", "00000000100", {});
    };
    const auto amountInTotalizer = [](const char* totalizer, const char* value) -> Run {
        // Captures the two literal pointers by value, so each built Run keeps its own totalizer
        // and value.
        return [=](DocumentRig& d) { return nonFiscalItemStep(d.link(), totalizer, value, {}); };
    };
    const auto cash = [](CashMovement movement, const char* value) -> Run {
        return [=](DocumentRig& d) { return cashMovementStep(d.link(), movement, value, {}); };
    };
    const struct {
        const char* what;
        Setup before;
        Run step;
        const char* code;
    } cases[] = {
        {"amount in the withdrawal totalizer", cnf, amountInTotalizer("01", "100"), "138"},
        {"amount in the supply totalizer", cnf, amountInTotalizer("02", "100"), "138"},
        {"amount in an unnamed totalizer", cnf, amountInTotalizer("07", "100"), "130"},
        {"amount of zero", cnf, amountInTotalizer("03", "0"), "077"},
        {"amount without a non-fiscal coupon", nothing, amountIn, "083"},
        {"withdrawal inside a coupon", cnf, cash(CashMovement::Withdrawal, "100"), "079"},
        {"supply of zero", nothing, cash(CashMovement::Supply, "0"), "077"},
        {"card receipt while a coupon is open", cnf,
         [](DocumentRig& d) { return d.emitReceipt("000001"); }, "079"},
        {"card receipt without a fiscal coupon", nothing,
         [](DocumentRig& d) { return d.emitReceipt("000001"); }, "124"},
        {"card receipt after a supply",
         [](DocumentRig& d) {
             d.fiscalCoupon();
             // A supply after the coupon is enough to draw 124, the same refusal as having no
             // coupon at all.
             cashMovementStep(d.link(), CashMovement::Supply, "100", {});
         },
         [](DocumentRig& d) { return d.emitReceipt("000001"); }, "124"},
        {"card receipt for another coupon", cf,
         [](DocumentRig& d) { return d.emitReceipt("000009"); }, "146"},
        {"card receipt for cash", [](DocumentRig& d) { d.fiscalCoupon("01"); },
         [](DocumentRig& d) { return d.emitReceipt("000001", "01"); }, "139"},
        {"card receipt for a method not paid", cf,
         [](DocumentRig& d) { return d.emitReceipt("000001", "04"); }, "134"},
        {"card receipt of 25 installments", cf,
         [](DocumentRig& d) { return d.emitReceipt("000001", "03", "25"); }, "163"},
        {"second card receipt for one payment", emitted,
         [](DocumentRig& d) { return d.emitReceipt("000001"); }, "128"},
        {"text without a card receipt", nothing,
         [](DocumentRig& d) { return cardReceiptTextStep(d.link(), QStringLiteral("x"), '0'); },
         "084"},
        {"text with bitmap 7",
         [](DocumentRig& d) { EXPECT_EQ(d.emitReceipt(d.fiscalCoupon()), StepResult::Accepted); },
         [](DocumentRig& d) { return cardReceiptTextStep(d.link(), QStringLiteral("x"), '7'); },
         "177"},
        {"closing without a card receipt", nothing,
         [](DocumentRig& d) { return closeCardReceiptStep(d.link()); }, "084"},
        {"copy of a single installment",
         [](DocumentRig& d) {
             // With a single installment there is no copy to print, so the copy that follows is
             // refused with 131.
             EXPECT_EQ(d.emitReceipt(d.fiscalCoupon(), "03", "01"), StepResult::Accepted);
             closeCardReceiptStep(d.link());
         },
         [](DocumentRig& d) { return cardReceiptCopyStep(d.link(), std::nullopt); }, "131"},
        {"copy beyond the installments",
         [](DocumentRig& d) {
             // Two installments allow one copy, which is accepted here. The next copy is refused
             // with 135.
             EXPECT_EQ(d.emitReceipt(d.fiscalCoupon(), "03", "02"), StepResult::Accepted);
             closeCardReceiptStep(d.link());
             EXPECT_EQ(cardReceiptCopyStep(d.link(), std::nullopt), StepResult::Accepted);
             closeCardReceiptStep(d.link());
         },
         [](DocumentRig& d) { return cardReceiptCopyStep(d.link(), std::nullopt); }, "135"},
        {"second reprint",
         [](DocumentRig& d) {
             EXPECT_EQ(d.emitReceipt(d.fiscalCoupon()), StepResult::Accepted);
             closeCardReceiptStep(d.link());
             // The first reprint is accepted, and the case checks that a second one is refused.
             EXPECT_EQ(reprintCardReceiptStep(d.link()), StepResult::Accepted);
         },
         [](DocumentRig& d) { return reprintCardReceiptStep(d.link()); }, "133"},
        {"reversal of an unknown card receipt", emitted,
         [](DocumentRig& d) {
             std::string coo;
             return reverseCardReceiptStep(d.link(), "000099", std::nullopt, coo);
         },
         "137"},
        {"second reversal",
         [](DocumentRig& d) {
             // The first reversal of the receipt is accepted, so the same COO a second time draws
             // 137.
             EXPECT_EQ(d.emitReceipt(d.fiscalCoupon()), StepResult::Accepted);
             closeCardReceiptStep(d.link());
             std::string coo;
             EXPECT_EQ(reverseCardReceiptStep(d.link(), d.lastCcd, std::nullopt, coo),
                       StepResult::Accepted);
         },
         [](DocumentRig& d) {
             std::string coo;
             return reverseCardReceiptStep(d.link(), d.lastCcd, std::nullopt, coo);
         },
         "137"},
        {"supply without paper",
         [](DocumentRig& d) { d.rig.printer.setStatusBit(sim::kStatusPaperOut, true); },
         cash(CashMovement::Supply, "100"), "072"},
        {"card receipt without paper",
         [](DocumentRig& d) {
             d.fiscalCoupon();
             // Paper runs out only after the coupon, so the coupon itself goes through.
             d.rig.printer.setStatusBit(sim::kStatusPaperOut, true);
         },
         [](DocumentRig& d) { return d.emitReceipt("000001"); }, "072"},
    };
    for (const auto& c : cases) {
        // Each case gets a new printer, so no earlier case leaves a document open.
        DocumentRig d;
        c.before(d);
        // Messages are cleared after the setup, so the one expected error comes from the step
        // alone and must carry ERRO: with the printer's code.
        d.rig.messages.clear();
        EXPECT_EQ(c.step(d), StepResult::Refused) << c.what;
        const QStringList errors = d.rig.messages.errors();
        ASSERT_EQ(errors.size(), 1) << c.what << ": " << errors.join(" | ").toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ERRO: %1").arg(QLatin1String(c.code))))
            << c.what << ": " << errors[0].toStdString();
    }
}

TEST(DocumentSteps, NoPrinterSendsNothing) {
    DocumentRig d;
    // With the link marked disconnected, every step must stop before sending, with the single
    // message that no printer exists.
    d.link().printer().setConnected(false);
    std::string coo;
    const std::function<StepResult()> steps[] = {
        [&] { return nonFiscalItemStep(d.link(), "03", "1", {}); },
        [&] { return cashMovementStep(d.link(), CashMovement::Supply, "1", {}); },
        [&] { return d.emitReceipt("000001"); },
        [&] { return cardReceiptTextStep(d.link(), QStringLiteral("x"), '0'); },
        [&] { return closeCardReceiptStep(d.link()); },
        [&] { return cardReceiptCopyStep(d.link(), std::nullopt); },
        [&] { return reprintCardReceiptStep(d.link()); },
        [&] { return reverseCardReceiptStep(d.link(), "000001", std::nullopt, coo); },
        [&] { return openManagementReportStep(d.link(), "01", coo); },
        [&] { return managementReportTextStep(d.link(), QStringLiteral("x"), '0'); },
        [&] { return closeManagementReportStep(d.link()); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        d.rig.messages.clear();
        EXPECT_EQ(steps[i](), StepResult::NotSent) << i;
        EXPECT_EQ(d.rig.messages.errors(), QStringList{QStringLiteral("Não existe impressora!")})
            << i;
    }
    // Across all eleven steps, no FS F frame reached the simulated printer.
    EXPECT_TRUE(d.sentCodes().empty());
}

TEST(DocumentSteps, TextsThatCannotGoIntoAFrameSendNothing) {
    DocumentRig d;
    const QString endByte = QStringLiteral("a\u00FFb");      // "ÿ" is the end byte 255
    const QString outside = QStringLiteral("\u20AC\u4E2D");  // a character outside Windows-1252
    std::string coo;
    // Each step checks its texts before any frame is built, reports one error and returns NotSent.
    const std::function<StepResult()> steps[] = {
        [&] { return cashMovementStep(d.link(), CashMovement::Supply, "1", endByte); },
        [&] { return cardReceiptTextStep(d.link(), outside, '0'); },
        [&] { return managementReportTextStep(d.link(), endByte, '0'); },
        [&] {
            return cardReceiptCopyStep(d.link(), ConsumerFields{{}, endByte, {}});
        },
        [&] {
            return reverseCardReceiptStep(d.link(), "000001", ConsumerFields{outside, {}, {}}, coo);
        },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        d.rig.messages.clear();
        EXPECT_EQ(steps[i](), StepResult::NotSent) << i;
        EXPECT_EQ(d.rig.messages.errors().size(), 1) << i;
    }
    EXPECT_TRUE(d.sentCodes().empty());
}

TEST(DocumentSteps, ManagementReportFromOpeningToClosing) {
    DocumentRig d;
    std::string coo;
    ASSERT_EQ(openManagementReportStep(d.link(), "02", coo), StepResult::Accepted);
    // A new printer's first document gets COO 000001.
    EXPECT_EQ(coo, "000001");
    EXPECT_EQ(managementReportTextStep(d.link(), QStringLiteral("Linha\r\n"), '2'),
              StepResult::Accepted);
    EXPECT_EQ(closeManagementReportStep(d.link()), StepResult::Accepted);
    // Opening, text and closing of the management report are 230, 231 and 232.
    EXPECT_EQ(d.sentCodes(), (std::vector<int>{230, 231, 232}));
}

TEST(DocumentSteps, PromotionalBitmapDigit) {
    const struct {
        bool checked;
        const char* digit;
        char sent;
    } cases[] = {{false, "3", '0'}, {true, "3", '3'}, {true, "5", '5'},
                 {true, "0", '1'},  {true, "9", '1'}, {true, "", '1'}};
    // Unchecked always sends 0. Checked sends the digit itself for 3 and 5, but 1 for 0, 9 or an
    // empty field.
    for (const auto& c : cases) {
        EXPECT_EQ(promotionalBitmap(c.checked, QString::fromLatin1(c.digit)), c.sent)
            << c.checked << c.digit;
    }
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// By default this is a valid ticket from SP to PR under category 1. The same category with one
// state in both places is refused with 304.
TicketOpening ticket(const char* destinationState = "PR", char category = '1') {
    TicketOpening t;
    t.origin = QStringLiteral("Cidade Origem");
    t.originState = QStringLiteral("SP");
    t.destination = QStringLiteral("Curitiba");
    t.destinationState = QString::fromLatin1(destinationState);
    t.route = QStringLiteral("Nome do trajeto");
    t.platform = QStringLiteral("P001");
    t.seat = QStringLiteral("001");
    t.category = category;
    t.boarding = "13122026081500";
    return t;
}

TEST(TicketSteps, ACouponFromOpeningToClosing) {
    DocumentRig d;
    std::string coo;
    ASSERT_EQ(openTicketStep(d.link(), ticket(), coo), StepResult::Accepted)
        << d.rig.messages.errors().join(" | ").toStdString();
    EXPECT_EQ(coo, "000001");
    EXPECT_EQ(d.rig.printer.registerText(46), "5");
    ASSERT_EQ(sellTicketStep(d.link(), "17", "00008990", {}, QStringLiteral("Passagem")),
              StepResult::Accepted);
    std::string subtotal;
    ASSERT_EQ(totalizeStep(d.link(), {}, subtotal), StepResult::Accepted);
    EXPECT_EQ(subtotal, "000000008990");
    CmdKR11::Balance balance;
    ASSERT_EQ(payStep(d.link(), "01", subtotal, {}, balance), StepResult::Accepted);
    ASSERT_EQ(closeStep(d.link(), false, 0, {}), StepResult::Accepted);
    // On this model the origin state goes first, in its own frame 239, ahead of the opening 237.
    // The coupon then ends with 206, 209 and 210, the same codes the fiscal coupon uses to
    // totalize, pay and close.
    EXPECT_EQ(d.sentCodes(), (std::vector<int>{239, 237, 238, 206, 209, 210}));
}

TEST(TicketSteps, OriginStateOnlyWhereThePrinterTakesIt) {
    const struct {
        int model;
        int firmware;
        bool takes;
    } cases[] = {{ModelKR11, 10400, false},
                 {ModelKR2400, 10200, false},
                 {ModelKR2400, 10300, true},
                 {ModelOrbe3, 10000, true},
                 {ModelKR35H, 10000, true}};
    for (const auto& c : cases) {
        // For KR2400 the answer turns on firmware: 10200 does not take the origin state and 10300
        // does. KR11 at 10400 does not.
        EXPECT_EQ(takesOriginState(c.model, c.firmware), c.takes) << c.model << " " << c.firmware;
    }
}

TEST(TicketSteps, PrinterRefusals) {
    using Run = std::function<StepResult(DocumentRig&)>;
    const auto opening = [](TicketOpening t) -> Run {
        // The opening is copied into the lambda, so each case keeps its own changed ticket.
        return [t](DocumentRig& d) {
            std::string coo;
            return openTicketStep(d.link(), t, coo);
        };
    };
    TicketOpening badMode = ticket();
    badMode.mode = '4';
    TicketOpening badCategory = ticket();
    badCategory.category = '0';
    TicketOpening badDate = ticket();
    // The boarding time reads day, month, year, hours, minutes and seconds, so this is 31
    // February.
    badDate.boarding = "31022026081500";
    TicketOpening badOrigin = ticket();
    badOrigin.originState = QStringLiteral("XX");
    const struct {
        const char* what;
        bool inTicket;  // a ticket coupon is open first
        Run step;
        const char* code;
    } cases[] = {
        {"interstate trip within one state", false, opening(ticket("SP", '1')), "304"},
        {"intercity trip across two states", false, opening(ticket("PR", '2')), "304"},
        {"travel mode 4", false, opening(badMode), "302"},
        {"category 0", false, opening(badCategory), "303"},
        {"31 February", false, opening(badDate), "019"},
        {"unknown origin state", false, opening(badOrigin), "168"},
        {"second opening", true, opening(ticket()), "078"},
        {"ticket item outside a ticket coupon", false,
         [](DocumentRig& d) {
             return sellTicketStep(d.link(), "17", "100", {}, QStringLiteral("Passagem"));
         },
         "082"},
        {"ticket item without description", true,
         [](DocumentRig& d) { return sellTicketStep(d.link(), "17", "100", {}, {}); }, "092"},
        {"ticket item without price", true,
         [](DocumentRig& d) {
             return sellTicketStep(d.link(), "17", "0", {}, QStringLiteral("Passagem"));
         },
         "093"},
        {"common item in a ticket coupon", true,
         [](DocumentRig& d) {
             SaleRequest sale{"17", "0001000", "00000100",           {},
                              true, {},        QStringLiteral("pc"), QStringLiteral("ITEM")};
             return sellItemStep(d.link(), sale);
         },
         "305"},
    };
    for (const auto& c : cases) {
        DocumentRig d;
        // The ticket opened first is asserted, so a refusal of the step is never confused with a
        // failed opening.
        if (c.inTicket) {
            std::string coo;
            ASSERT_EQ(openTicketStep(d.link(), ticket(), coo), StepResult::Accepted) << c.what;
        }
        d.rig.messages.clear();
        EXPECT_EQ(c.step(d), StepResult::Refused) << c.what;
        const QStringList errors = d.rig.messages.errors();
        ASSERT_EQ(errors.size(), 1) << c.what << ": " << errors.join(" | ").toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ERRO: %1").arg(QLatin1String(c.code))))
            << c.what << ": " << errors[0].toStdString();
    }
}

TEST(TicketSteps, TextsOverTheirFieldsNeverReachAFrame) {
    // One rig serves all cases because each opening stops before sending.
    DocumentRig d;
    const struct {
        const char* what;
        std::function<void(TicketOpening&)> change;
    } cases[] = {
        {"origin of 35", [](TicketOpening& t) { t.origin = QString(35, 'o'); }},
        {"destination of 35", [](TicketOpening& t) { t.destination = QString(35, 'd'); }},
        {"route of 40", [](TicketOpening& t) { t.route = QString(40, 'r'); }},
        {"platform of 5", [](TicketOpening& t) { t.platform = QStringLiteral("P0001"); }},
        {"seat of 4", [](TicketOpening& t) { t.seat = QStringLiteral("0001"); }},
        {"passenger identity of 30",
         [](TicketOpening& t) {
             t.passenger = ConsumerFields{QString(30, '1'), {}, {}};
         }},
        {"end byte in the name",
         [](TicketOpening& t) {
             t.passenger = ConsumerFields{{}, QStringLiteral("Jo\u00FFo"), {}};
         }},
    };
    for (const auto& c : cases) {
        TicketOpening t = ticket();
        c.change(t);
        // textProblem finds the fault without any printer, and openTicketStep must then refuse
        // with NotSent and one error.
        EXPECT_FALSE(textProblem(t).isEmpty()) << c.what;
        std::string coo;
        d.rig.messages.clear();
        EXPECT_EQ(openTicketStep(d.link(), t, coo), StepResult::NotSent) << c.what;
        EXPECT_EQ(d.rig.messages.errors().size(), 1) << c.what;
    }
    // A 22-character description is refused before sending in the same way.
    EXPECT_EQ(sellTicketStep(d.link(), "17", "100", {}, QString(22, 'p')), StepResult::NotSent);
    // No frame from any of these cases reached the printer.
    EXPECT_TRUE(d.sentCodes().empty());
}

}  // namespace
}  // namespace toolkr::testing
