/*
 * Runs the coupon steps (open, sell, adjust, cancel, totalize, pay, reverse, close) against the
 * scripted printer behind `FiscalLinkTest`, checking the commands each sends, its `StepResult` and
 * the errors it shows. The fixture writes a document kind into registers 056 and 046. Steps that
 * need an open document first read one of them, 046 for a cancel and 056 for the rest, and use the
 * kind to choose their command codes. Guards for a missing printer, no open document, a recorded
 * sequence playing, and text that cannot be sent all stop the step before its command goes out.
 * Answers from the printer fill `coo`, `subtotal` and `balance`.
 */
#include "ScriptedFiscalPrinter.h"

#include "fiscal/CouponSteps.h"

#include <QStringList>

#include <functional>

namespace toolkr::testing {
namespace {

using Commands = std::vector<std::string>;

class CouponSteps : public FiscalLinkTest {
  protected:
    // A kind '1' document is open before each test, so the open-document checks pass unless a test
    // changes the kind.
    void SetUp() override {
        FiscalLinkTest::SetUp();
        openDocument('1');
    }
    // Both registers get the kind, because cancel reads 046 while totalize, pay and close read
    // 056; '0' makes each of them report that no document is open.
    void openDocument(char kind) {
        printer.setRegister("056", std::string(1, kind));
        printer.setRegister("046", std::string(1, kind));
    }

    // No item code or unit is set, so a case only has to add the field it tests.
    SaleRequest sale() {
        SaleRequest request;
        request.taxCode = "01";
        request.quantity = "0001000";
        request.unitPrice = "00000250";
        request.description = QStringLiteral("CANETA");
        return request;
    }

    // Output arguments that the open, totalize and pay steps fill from the printer's answers.
    std::string subtotal;
    std::string coo;
    CmdKR11::Balance balance;
};

// Every step of a coupon, each as the windows run it with plain values.
struct Step {
    // Printed with each failed expectation to tell the steps apart.
    const char* name;
    // Wraps the step with its arguments so a table can run steps that take different parameters.
    std::function<StepResult()> run;
};

// With no printer, every step returns NotSent with the same single error, and not even a register
// read reaches the printer.
TEST_F(CouponSteps, NoPrinterSendsNothing) {
    link.printer().setConnected(false);
    const Step steps[] = {
        {"open",
         [&] {
             return openCouponStep(link, CmdKR11::OpeningMode::FiscalCoupon, std::nullopt, coo);
         }},
        {"sell", [&] { return sellItemStep(link, sale()); }},
        {"adjust item", [&] { return adjustSoldItemStep(link, "001", {}); }},
        {"cancel", [&] { return cancelStep(link, CancelTarget::Item, "001", ""); }},
        {"totalize", [&] { return totalizeStep(link, {}, subtotal); }},
        {"pay", [&] { return payStep(link, "01", "1", {}, balance); }},
        {"reverse", [&] { return reversePaymentStep(link, "01", "02", "1", {}); }},
        {"close", [&] { return closeStep(link, false, 0, {}); }},
    };
    for (const Step& step : steps) {
        messages.clear();
        EXPECT_EQ(step.run(), StepResult::NotSent) << step.name;
        EXPECT_EQ(messages.errors(), QStringList{"Não existe impressora!"}) << step.name;
    }
    EXPECT_TRUE(printer.frames().empty());
}

// With kind '0' each guarded step sends only its register read; cancel reads R046 while the others
// read R056.
TEST_F(CouponSteps, WithoutAnOpenDocumentOnlyTheRegisterIsRead) {
    openDocument('0');
    const struct {
        Step step;
        const char* message;
        const char* reg;
    } cases[] = {
        {{"cancel", [&] { return cancelStep(link, CancelTarget::Document, "", ""); }},
         "Não existe documento a cancelar!",
         "R046"},
        {{"totalize", [&] { return totalizeStep(link, {}, subtotal); }},
         "Não existe documento a totalizar!",
         "R056"},
        {{"pay", [&] { return payStep(link, "01", "1", {}, balance); }},
         "Não existe pagamento a efetuar!",
         "R056"},
        {{"close", [&] { return closeStep(link, false, 0, {}); }},
         "Não existe documento a finalizar!",
         "R056"},
    };
    for (const auto& c : cases) {
        messages.clear();
        const std::size_t before = printer.commands().size();
        EXPECT_EQ(c.step.run(), StepResult::NotSent) << c.step.name;
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(c.message)}) << c.step.name;
        const Commands sent = printer.commands();
        // Only the commands added by this step are compared, since `before` skips those from
        // earlier cases.
        EXPECT_EQ(Commands(sent.begin() + static_cast<long>(before), sent.end()), Commands{c.reg})
            << c.step.name;
    }
}

// Kinds '1' and '5' use the same codes, '2' uses the non-fiscal set, and '3' differs only in
// closing with F226.
TEST_F(CouponSteps, DocumentKindChoosesTheCommandCodes) {
    const struct {
        char kind;
        Commands expected;  // cancel item, cancel document, totalize, pay, close
    } cases[] = {
        {'1', {"F203", "F211", "F206", "F209", "F210"}},
        {'2', {"F221", "F229", "F223", "F225", "F226"}},
        {'5', {"F203", "F211", "F206", "F209", "F210"}},
        {'3', {"F203", "F211", "F206", "F209", "F226"}},
    };
    for (const auto& c : cases) {
        // Each case overwrites both registers, so kinds do not carry over between cases.
        openDocument(c.kind);
        const std::size_t before = printer.commands().size();
        EXPECT_EQ(cancelStep(link, CancelTarget::Item, "001", ""), StepResult::Accepted);
        EXPECT_EQ(cancelStep(link, CancelTarget::Document, "", ""), StepResult::Accepted);
        EXPECT_EQ(totalizeStep(link, {}, subtotal), StepResult::Accepted);
        EXPECT_EQ(payStep(link, "01", "100", {}, balance), StepResult::Accepted);
        EXPECT_EQ(closeStep(link, false, 0, {}), StepResult::Accepted);
        const Commands all = printer.commands();
        Commands steps;
        for (auto it = all.begin() + static_cast<long>(before); it != all.end(); ++it) {
            // Only 'F' commands are kept, because the register reads ('R') sent by the guarded
            // steps are interleaved with them.
            if ((*it)[0] == 'F') {
                steps.push_back(*it);
            }
        }
        EXPECT_EQ(steps, c.expected) << c.kind;
    }
    // No message at all is shown across the four kinds.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CouponSteps, PartialCancelInANonFiscalCouponDoesNotExist) {
    openDocument('2');
    // A partial cancel in kind '2' is refused after reading only R046, before any cancel frame
    // goes out.
    EXPECT_EQ(cancelStep(link, CancelTarget::ItemPart, "001", "0001000"), StepResult::Refused);
    EXPECT_EQ(messages.errors(), QStringList{"Operação inexistente!"});
    EXPECT_EQ(printer.commands(), Commands{"R046"});

    openDocument('1');
    messages.clear();
    // In kind '1' the same request goes out as F204.
    EXPECT_EQ(cancelStep(link, CancelTarget::ItemPart, "1", "0000100"), StepResult::Accepted);
    EXPECT_EQ(printer.commands().back(), "F204");
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(CouponSteps, AnswersCarryTheCooSubtotalAndBalance) {
    // Each answer is queued for a command code with status "000" and the data the step takes its
    // number from.
    printer.answerCode(200, "000", "000123");
    printer.answerCode(206, "000", "000000001500");
    printer.answerCode(209, "000", "-000000000500");
    EXPECT_EQ(openCouponStep(link, CmdKR11::OpeningMode::FiscalCoupon, std::nullopt, coo),
              StepResult::Accepted);
    EXPECT_EQ(coo, "000123");
    EXPECT_EQ(totalizeStep(link, {}, subtotal), StepResult::Accepted);
    EXPECT_EQ(subtotal, "000000001500");
    EXPECT_EQ(payStep(link, "01", "000000002000", QStringLiteral("troco"), balance),
              StepResult::Accepted);
    // The balance answer "-000000000500" is split into its sign and its twelve digits.
    EXPECT_EQ(balance.sign, '-');
    EXPECT_EQ(balance.digits, "000000000500");

    // A short answer carries no number: nothing stray is taken for one.
    printer.answerCode(219, "000", "12");
    // `coo` still held "000123"; the two-character answer empties it rather than leaving the old
    // value or taking "12".
    EXPECT_EQ(openCouponStep(link, CmdKR11::OpeningMode::NonFiscalCoupon, std::nullopt, coo),
              StepResult::Accepted);
    EXPECT_EQ(coo, "");
}

TEST_F(CouponSteps, RefusalsShowThePrintersMessage) {
    // A status other than "000" makes the step Refused; its message begins with the command code
    // and ends with the printer's text for that status.
    printer.answerCode(200, "078");
    EXPECT_EQ(openCouponStep(link, CmdKR11::OpeningMode::FiscalCoupon, std::nullopt, coo),
              StepResult::Refused);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].endsWith(QStringLiteral("CF aberto")));
    EXPECT_TRUE(messages.errors()[0].startsWith(QStringLiteral("Erro ao executar comando <200>")));
}

// The legend, calculation and decimals settings (C215, C219, C217) go before the sale (F201). The
// KR35H sends no calculation setting, and a refused setting stops the sale, so F201 is never sent.
TEST_F(CouponSteps, SaleSendsTheItemSettingsFirstAndStopsWhenOneIsRefused) {
    SaleRequest request = sale();
    request.inmetroLegend = true;
    request.calculation = 'T';
    request.nextQuantityDecimals = '3';
    const struct {
        int model;
        Commands expected;
    } cases[] = {
        {ModelKR11, {"C215", "C219", "C217", "F201"}},
        {ModelKR2400, {"C215", "C219", "C217", "F201"}},
        {ModelKR35H, {"C215", "C217", "F201"}},  // chooses no calculation
    };
    for (const auto& c : cases) {
        // The model is changed on the link's printer info between cases, which decides whether
        // C219 is sent.
        link.printer().update([&](PrinterInfo& info) { info.model = c.model; });
        const std::size_t before = printer.commands().size();
        EXPECT_EQ(sellItemStep(link, request), StepResult::Accepted);
        const Commands all = printer.commands();
        EXPECT_EQ(Commands(all.begin() + static_cast<long>(before), all.end()), c.expected);
    }

    // A refusal queued for 217 makes the sale stop right after C217.
    printer.answerCode(217, "026");
    const std::size_t before = printer.commands().size();
    EXPECT_EQ(sellItemStep(link, request), StepResult::Refused);
    const Commands all = printer.commands();
    EXPECT_EQ(Commands(all.begin() + static_cast<long>(before), all.end()),
              (Commands{"C215", "C217"}));
    EXPECT_TRUE(messages.errors().back().endsWith(
        QStringLiteral("Número de decimais para quantidade inválido")));
}

TEST_F(CouponSteps, BadInputIsRefusedBeforeAnythingIsSent) {
    SaleRequest euro = sale();
    // The euro sign is in Windows-1252, so this sale is accepted, unlike the kanji below.
    euro.description = QStringLiteral("CANETA €");  // Windows-1252 holds the euro sign
    SaleRequest kanji = sale();
    kanji.description = QStringLiteral("CANETA 筆");
    SaleRequest longFull = sale();
    longFull.oneLineDescription = false;
    longFull.description = QString(234, QLatin1Char('x'));
    SaleRequest longCode = sale();
    longCode.code = QStringLiteral("123456789012345");

    EXPECT_EQ(sellItemStep(link, euro), StepResult::Accepted);
    // Frames sent so far, so the final loop only looks at those sent by the failing cases.
    const std::size_t sent = printer.frames().size();
    const struct {
        const char* what;
        std::function<StepResult()> run;
        const char* message;
    } cases[] = {
        {"character outside Windows-1252", [&] { return sellItemStep(link, kanji); },
         "O caractere \"筆\" (U+7B46) do campo \"Descrição\" não pode ser enviado à impressora: "
         "ele não existe no Windows-1252."},
        {"end byte in the consumer name",
         [&] {
             return openCouponStep(link, CmdKR11::OpeningMode::FiscalCoupon,
                                   ConsumerFields{{}, QStringLiteral("Joÿo"), {}}, coo);
         },
         "O caractere \"ÿ\" [255] do campo \"Nome\" não pode ser enviado à impressora: ele "
         "encerra os campos do comando."},
        {"tab in the unit",
         [&] {
             SaleRequest tab = sale();
             tab.unit = QStringLiteral("k\tg");
             return sellItemStep(link, tab);
         },
         "O caractere [009] do campo \"Unidade\" não pode ser enviado à impressora: caracteres "
         "de controle não são aceitos."},
        {"end byte in a closing message",
         [&] { return closeStep(link, false, 0, QStringLiteral("Volteÿ")); },
         "O caractere \"ÿ\" [255] do campo \"Mensagem\" não pode ser enviado à impressora: ele "
         "encerra os campos do comando."},
        {"full description of 234", [&] { return sellItemStep(link, longFull); },
         "Descrição com 234 caracteres: o máximo é 233."},
        {"item code of 15", [&] { return sellItemStep(link, longCode); },
         "Texto com 15 caracteres excede o campo de 14 caracteres."},
        {"consumer name of 31",
         [&] {
             return openCouponStep(link, CmdKR11::OpeningMode::FiscalCoupon,
                                   ConsumerFields{{}, QString(31, QLatin1Char('n')), {}}, coo);
         },
         "Nome com 31 caracteres: o máximo é 30."},
        {"additional text of 49",
         [&] { return payStep(link, "01", "1", QString(49, QLatin1Char('t')), balance); },
         "Texto adicional com 49 caracteres: o máximo é 48."},
        {"bitmap 6", [&] { return closeStep(link, false, 6, {}); },
         "Bitmap promocional 6 inválido: use de 1 a 5."},
    };
    for (const auto& c : cases) {
        messages.clear();
        // Any result but Accepted passes, since only the single error message tells the cases
        // apart.
        EXPECT_NE(c.run(), StepResult::Accepted) << c.what;
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    }
    // Only the register reads of the steps that need the open document went out.
    for (std::size_t i = sent; i < printer.frames().size(); ++i) {
        // Byte 1 is the command letter after the introducer; only 'R' register reads may appear
        // here, never a frame carrying the bad input.
        EXPECT_EQ(printer.frames()[i][1], 'R');
    }
}

TEST_F(CouponSteps, NothingGoesOutWhileARecordedSequencePlays) {
    // While a recorded sequence plays, the sale returns NotSent with its own error and sends no
    // frame at all.
    link.MacroState() = MacroPlaying;
    EXPECT_EQ(sellItemStep(link, sale()), StepResult::NotSent);
    EXPECT_EQ(messages.errors(), QStringList{"Envio de seqüência de comandos em andamento!"});
    EXPECT_TRUE(printer.frames().empty());
}

}  // namespace
}  // namespace toolkr::testing
