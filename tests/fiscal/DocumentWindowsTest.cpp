// The non-fiscal document windows opened from the fiscal window, against the simulated
// printer: what their buttons send and what they carry from one document to the next.

#include "FiscalWindowFixture.h"

#include "fiscal/CouponSteps.h"
#include "fiscal/DocumentWindows.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/TfmAberturaCFBP.h"
#include "fiscal/TfmAberturaCF_CNF.h"
#include "fiscal/TfmAutenticacao.h"
#include "fiscal/TfmCCD.h"
#include "fiscal/TfmCNFNV.h"
#include "fiscal/TfmRG.h"
#include "fiscal/TfmRegistroItemCFBP.h"
#include "fiscal/TfmSangria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace toolkr::testing {
namespace {

class DocumentWindowsTest : public FiscalWindowTest {
  protected:
    explicit DocumentWindowsTest(int simulatedModel = ModelKR35H)
        : FiscalWindowTest(simulatedModel) {}

    void SetUp() override {
        FiscalWindowTest::SetUp();
        // DocumentWindows is built only after the base SetUp, because it takes the session and the
        // fiscal window that SetUp prepares. The fiscal window is shown because the tests check
        // whether windows are visible and enabled.
        documents = std::make_unique<DocumentWindows>(session, window());
        window().show();
    }
    void TearDown() override {
        // The document windows are destroyed before the base TearDown, which tears down the
        // session and the window they were built over.
        documents.reset();
        FiscalWindowTest::TearDown();
    }

    // The link of the simulated printer in the session, which the step helpers below drive
    // directly, outside any window.
    Link& link() { return session.printer.link; }

    // A fiscal coupon of 10,00 paid with "Cartão Crédito", opened as the opening window would.
    std::string paidCoupon() {
        // openCouponStep fills coo. setLastCoo then records it as the last COO, which the card
        // receipt window later shows in meCOO (see ReversalRightAfterEmissionTakesItsCooUntyped).
        std::string coo;
        EXPECT_EQ(openCouponStep(link(), CmdKR11::OpeningMode::FiscalCoupon, std::nullopt, coo),
                  StepResult::Accepted);
        session.printer.setLastCoo(coo);
        SaleRequest sale{"01", "0001000", "00001000",           {},
                         true, {},        QStringLiteral("pc"), QStringLiteral("ITEM")};
        EXPECT_EQ(sellItemStep(link(), sale), StepResult::Accepted);
        std::string subtotal;
        EXPECT_EQ(totalizeStep(link(), {}, subtotal), StepResult::Accepted);
        CmdKR11::Balance balance;
        // Payment code "03" with 000000001000 covers the whole coupon, so the close step that
        // follows is accepted.
        EXPECT_EQ(payStep(link(), "03", "000000001000", {}, balance), StepResult::Accepted);
        EXPECT_EQ(closeStep(link(), false, 0, {}), StepResult::Accepted);
        // The frames of this coupon are read and thrown away, so the next sentSteps() call in a
        // test returns only what the windows send.
        sentSteps();
        return coo;
    }

    // Gives an empty QString when no line edit has that name, so a missing control shows up as a
    // failed comparison instead of a crash.
    static QString digits(QWidget& root, const char* name) {
        auto* field = control<QLineEdit>(root, name);
        return field ? fieldDigits(field) : QString();
    }
    // Does nothing when the named line edit is missing.
    static void setDigits(QWidget& root, const char* name, const QString& value) {
        if (auto* field = control<QLineEdit>(root, name)) {
            setFieldDigits(field, value);
        }
    }
    // A window's worker has ended once the window is usable again.
    static bool workEnded(QWidget& window) {
        // Waits at most 60000 ms. It returns false on timeout, so the ASSERT that wraps it stops
        // the test instead of reading frames from unfinished work.
        return QTest::qWaitFor([&] { return window.isEnabled(); }, 60000);
    }
    // Takes the byte at index 2 of each frame as its command code. For example, the hand-built
    // frame {kFs, 'F', 236, ...} below gives 236. Every frame must therefore hold at least three
    // bytes.
    static std::vector<int> codes(const std::vector<Bytes>& frames) {
        std::vector<int> result;
        for (const Bytes& frame : frames) {
            result.push_back(frame[2]);
        }
        return result;
    }

    // Owned by the fixture and released in TearDown.
    std::unique_ptr<DocumentWindows> documents;
};

// While a document window is open the fiscal window stays disabled. Closing the document window
// enables it again, and the next case depends on that.
TEST_F(DocumentWindowsTest, ButtonsOpenTheirWindowsWithCaptions) {
    const struct {
        const char* button;
        QWidget* window;
        const char* caption;
    } cases[] = {
        {"btRegistroCNF", &documents->nonFiscalItem(), "Registro em Totalizador Não Fiscal"},
        {"btCCD", &documents->cardReceipt(), "Comprovante de Crédito e Débito"},
        {"btRG", &documents->managementReport(), "Relatório Gerencial"},
        {"btSangria", &documents->cash(), "Sangria/Suprimento"},
    };
    // Each window is closed with close() rather than its own button, so the same step works for
    // all four.
    for (const auto& c : cases) {
        click(window(), c.button);
        EXPECT_TRUE(c.window->isVisible()) << c.button;
        EXPECT_FALSE(window().isEnabled()) << c.button;
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.caption)) << c.button;
        // The card receipt window has no "Sair": its title bar closes it.
        c.window->close();
        EXPECT_FALSE(c.window->isVisible()) << c.button;
        EXPECT_TRUE(window().isEnabled()) << c.button;
    }
}

// Traced with a coupon COO of 5: the card receipt is emitted as 6, and the reversal of 6 is
// emitted as 7. The reversal needs no typing because meCOOEst is already filled with the last
// emitted receipt.
TEST_F(DocumentWindowsTest, ReversalRightAfterEmissionTakesItsCooUntyped) {
    const std::string cf = paidCoupon();
    TfmCCD& ccd = documents->cardReceipt();
    click(window(), "btCCD");
    EXPECT_EQ(digits(ccd, "meCOO"), QString::fromStdString(cf));
    setDigits(ccd, "meValor", QStringLiteral("1000"));
    control<QComboBox>(ccd, "cbFPV")->setCurrentIndex(0);  // "Cartão Crédito"
    click(ccd, "btProceder");
    const std::string emitted = session.printer.lastCcdCoo();
    // The card receipt takes the next COO after the coupon it refers to.
    EXPECT_EQ(std::stoi(emitted), std::stoi(cf) + 1);
    click(ccd, "btFinalizaCCD");

    control<QTabWidget>(ccd, "")->setCurrentIndex(2);  // "Outros"
    EXPECT_EQ(digits(ccd, "meCOOEst"), QString::fromStdString(emitted));
    click(ccd, "btEstorno");
    ASSERT_TRUE(workEnded(ccd));
    const std::vector<Bytes> frames = sentSteps();
    // One code per frame: the two frames sent for the emission, then the reversal frame, which
    // carries the reversed COO, and its following frame.
    EXPECT_EQ(codes(frames), (std::vector<int>{212, 214, 218, 214}));
    // The size is asserted before frames[2] is indexed. The codes check above is only an EXPECT
    // and would not stop the test.
    ASSERT_EQ(frames.size(), 4u);
    // Bytes 3 to 8 of the reversal frame hold the six-digit COO being reversed.
    EXPECT_EQ(std::string(frames[2].begin() + 3, frames[2].begin() + 9), emitted);
    EXPECT_EQ(std::stoi(session.printer.lastCcdCoo()), std::stoi(emitted) + 1);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

// Consumer data typed in the fiscal coupon opening reaches both the emission fields and the fields
// ending in "2" on the further-copies tab of the card receipt.
TEST_F(DocumentWindowsTest, ConsumerDataOfAnOpeningReachBothCardReceiptTabs) {
    click(window(), "btAbreCF");
    QWidget& opening = window().openingWindow();
    control<QCheckBox>(opening, "cbDadosConsumidor")->setChecked(true);
    control<QLineEdit>(opening, "edCPF_CNPJ")->setText(QStringLiteral("123.456.789-09"));
    control<QLineEdit>(opening, "edNome")->setText(QStringLiteral("José"));
    control<QLineEdit>(opening, "edEndereco")->setText(QStringLiteral("Rua A, 1"));
    click(opening, "btEnviar");
    // The opening window hides only after a successful send. If it is still visible, the fields
    // below would never have been filled.
    ASSERT_FALSE(opening.isVisible());
    TfmCCD& ccd = documents->cardReceipt();
    const std::pair<const char*, const char*> fields[] = {{"edCPF_CNPJ", "123.456.789-09"},
                                                          {"edCPF_CNPJ2", "123.456.789-09"},
                                                          {"edNome", "José"},
                                                          {"edNome2", "José"},
                                                          {"edEndereco", "Rua A, 1"},
                                                          {"edEndereco2", "Rua A, 1"}};
    for (const auto& [name, text] : fields) {
        EXPECT_EQ(control<QLineEdit>(ccd, name)->text(), QString::fromUtf8(text)) << name;
    }
    // Leaving an emission field copies it into the further copies' tab.
    auto* name = control<QLineEdit>(ccd, "edNome");
    name->setText(QStringLiteral("Ana"));
    // setText does not emit editingFinished, so the signal is raised by hand to stand in for the
    // user leaving the field.
    emit name->editingFinished();
    EXPECT_EQ(control<QLineEdit>(ccd, "edNome2")->text(), QStringLiteral("Ana"));
}

// Each window is opened and closed twice, so its lists are loaded twice. The counts of 2 show that
// the second load did not append a second copy.
TEST_F(DocumentWindowsTest, TablesLoadedTwiceDuplicateNothing) {
    for (int time = 0; time < 2; ++time) {
        click(window(), "btCCD");
        documents->cardReceipt().close();
        click(window(), "btRG");
        click(documents->managementReport(), "btSair");
    }
    // A new printer: "Cartão Crédito" and "Cartão Débito" linked, totalizers 03 and 04 named,
    // reports 01 and 02.
    EXPECT_EQ(control<QComboBox>(documents->cardReceipt(), "cbFPV")->count(), 2);
    EXPECT_EQ(control<QComboBox>(documents->nonFiscalItem(), "cbCNFNV")->count(), 2);
    EXPECT_EQ(control<QComboBox>(documents->managementReport(), "cbRG")->count(), 2);
}

// The amount goes into a non-fiscal coupon opened by the step helper, not by a window. The
// subtotal check proves that 5000 typed in the window reached the printer as 50,00.
TEST_F(DocumentWindowsTest, NonFiscalAmountWithdrawalAndSupply) {
    std::string coo;
    ASSERT_EQ(openCouponStep(link(), CmdKR11::OpeningMode::NonFiscalCoupon, std::nullopt, coo),
              StepResult::Accepted);
    sentSteps();
    TfmCNFNV& item = documents->nonFiscalItem();
    click(window(), "btRegistroCNF");
    setDigits(item, "meValor", QStringLiteral("5000"));
    // Proceeding leaves the item window open, so several amounts can be registered before leaving.
    click(item, "btProceder");  // nothing selected: the first totalizer
    EXPECT_TRUE(item.isVisible());
    click(item, "btSair");
    std::string subtotal;
    ASSERT_EQ(totalizeStep(link(), {}, subtotal), StepResult::Accepted);
    EXPECT_EQ(subtotal, "000000005000");
    CmdKR11::Balance balance;
    ASSERT_EQ(payStep(link(), "01", subtotal, {}, balance), StepResult::Accepted);
    ASSERT_EQ(closeStep(link(), false, 0, {}), StepResult::Accepted);
    sentSteps();

    TfmSangria& cash = documents->cash();
    click(window(), "btSangria");
    setDigits(cash, "meValor", QStringLiteral("1000"));
    // The memo stays disabled until cbTexto is checked.
    EXPECT_FALSE(control<QPlainTextEdit>(cash, "memoTexto")->isEnabled());
    control<QCheckBox>(cash, "cbTexto")->setChecked(true);
    control<QPlainTextEdit>(cash, "memoTexto")->setPlainText(QStringLiteral("Troco"));
    click(cash, "btProceder");
    control<QRadioButton>(cash, "rbSuprimento")->setChecked(true);
    // The supply is sent without text, so its frame below has no text part.
    control<QCheckBox>(cash, "cbTexto")->setChecked(false);
    setDigits(cash, "meValor", QStringLiteral("5000"));
    click(cash, "btProceder");
    const std::vector<Bytes> frames = sentSteps();
    ASSERT_EQ(frames.size(), 2u);
    // The body is the part after the three header bytes and before the final checksum byte. The
    // withdrawal carries 11 amount digits, the text ending in CR LF, and then 0xFF.
    const std::string withdrawal(frames[0].begin() + 3, frames[0].end() - 1);
    EXPECT_EQ(withdrawal, "00000001000Troco\r\n\xFF");
    // The expected supply frame is built by hand: header, amount, terminator, and then
    // FrameChecksum over every byte before it.
    Bytes supply = {kFs, 'F', 236};
    for (const char c : std::string("00000005000\xFF")) {
        supply.push_back(static_cast<std::uint8_t>(c));
    }
    supply.push_back(FrameChecksum(supply.data(), supply.size()));
    EXPECT_EQ(frames[1], supply);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

// On a fresh simulated printer the report takes COO 000001. The empty memo adds no frame, which
// leaves exactly three: opening, text and closing.
TEST_F(DocumentWindowsTest, ManagementReportOpensPrintsAndCloses) {
    TfmRG& report = documents->managementReport();
    click(window(), "btRG");
    EXPECT_EQ(control<QComboBox>(report, "cbRG")->currentIndex(), 0);
    click(report, "btProceder");
    EXPECT_EQ(session.printer.lastCoo(), "000001");
    click(report, "btEnviarTexto");  // an empty memo sends nothing
    control<QPlainTextEdit>(report, "memoTexto")->setPlainText(QStringLiteral("Linha 1\nLinha 2"));
    control<QCheckBox>(report, "cbBmpPromo")->setChecked(true);
    control<QLineEdit>(report, "meNumBmpPromo")->setText(QStringLiteral("7"));
    click(report, "btEnviarTexto");
    // The text is sent by a worker. Waiting keeps the closing frame from being sent before the
    // text frame.
    ASSERT_TRUE(workEnded(report));
    click(report, "btFinalizaRG");
    const std::vector<Bytes> frames = sentSteps();
    EXPECT_EQ(codes(frames), (std::vector<int>{230, 231, 232}));
    ASSERT_EQ(frames.size(), 3u);
    // A digit outside 1..5 prints bitmap 1; each line ends in CR LF.
    EXPECT_EQ(std::string(frames[1].begin() + 3, frames[1].end() - 1),
              "\x1B"
              "B1"
              "Linha 1\r\nLinha 2\r\n\xFF");
}

TEST_F(DocumentWindowsTest, PromotionalBitmapFollowsTheModel) {
    const struct {
        int model;
        int firmware;
        bool available;
    } cases[] = {{ModelKR35H, 10400, true}, {ModelKR2400, 10300, false}};
    for (const auto& c : cases) {
        // The fiscal window is hidden and shown again around setPrinter, as the station fixture
        // does too, so the windows are shown again under the new printer.
        window().hide();
        // Each case gets a new printer model and firmware; the availability checked below is
        // expected to follow them.
        setPrinter(c.model, c.firmware, true);
        window().show();
        for (QWidget* target : {static_cast<QWidget*>(&documents->cardReceipt()),
                                static_cast<QWidget*>(&documents->managementReport())}) {
            EXPECT_EQ(control<QCheckBox>(*target, "cbBmpPromo")->isEnabled(), c.available)
                << c.model;
        }
    }
}

TEST_F(DocumentWindowsTest, TicketOpeningFollowsTheModel) {
    const struct {
        int model;
        int firmware;
        bool originState;  // the origin list is enabled and 239 is sent
    } cases[] = {
        {ModelKR2400, 10200, false}, {ModelKR2400, 10300, true}, {ModelOrbe3, 10000, true}};
    // A window of its own each time: the state lists are set at the first showing only.
    int coupons = 0;
    for (const auto& c : cases) {
        setPrinter(c.model, c.firmware, true);
        // A new opening window per case, so each one reads its state lists under the printer just
        // set.
        TfmAberturaCFBP opening(session);
        opening.show();
        ASSERT_TRUE(opening.isVisible()) << c.model;
        EXPECT_EQ(control<QComboBox>(opening, "comboUFDest")->currentText(), QStringLiteral("SP"));
        EXPECT_EQ(control<QComboBox>(opening, "comboUFOrigem")->isEnabled(), c.originState);
        EXPECT_TRUE(control<QPushButton>(opening, "btEnviar")->isEnabled());
        control<QComboBox>(opening, "comboUFDest")->setCurrentText(QStringLiteral("PR"));
        // Frames left from earlier steps are discarded, so only the frames of this send are
        // compared.
        sentSteps();
        click(opening, "btEnviar");
        EXPECT_FALSE(opening.isVisible())
            << c.model << ": " << messages.errors().join('\n').toStdString();
        const std::vector<int> expected =
            c.originState ? std::vector<int>{239, 237} : std::vector<int>{237};
        EXPECT_EQ(codes(sentSteps()), expected) << c.model;
        // Each case opens one coupon and cancels it, so the COO rises by one per case: 1, 2, 3.
        EXPECT_EQ(std::stoi(session.printer.lastCoo()), ++coupons);
        // The open document is cancelled so the next case can open a new coupon.
        ASSERT_EQ(cancelStep(link(), CancelTarget::Document, "", ""), StepResult::Accepted);
    }
}

// Passenger data from the ticket opening fills both card receipt tabs, just as consumer data does.
TEST_F(DocumentWindowsTest, PassengerReachesBothCardReceiptTabs) {
    TfmAberturaCFBP& opening = documents->ticketOpening();
    click(window(), "btAbreCFBP");
    control<QComboBox>(opening, "comboUFDest")->setCurrentText(QStringLiteral("PR"));
    control<QCheckBox>(opening, "cbDadosPassageiro")->setChecked(true);
    control<QLineEdit>(opening, "edNome")->setText(QStringLiteral("Maria"));
    control<QLineEdit>(opening, "edEndereco")->setText(QStringLiteral("Rua B, 2"));
    click(opening, "btEnviar");
    ASSERT_FALSE(opening.isVisible()) << messages.errors().join('\n').toStdString();
    TfmCCD& ccd = documents->cardReceipt();
    for (const char* name : {"edNome", "edNome2"}) {
        EXPECT_EQ(control<QLineEdit>(ccd, name)->text(), QStringLiteral("Maria")) << name;
    }
    for (const char* name : {"edEndereco", "edEndereco2"}) {
        EXPECT_EQ(control<QLineEdit>(ccd, name)->text(), QStringLiteral("Rua B, 2")) << name;
    }

    // The ticket item window sells into the coupon just opened.
    TfmRegistroItemCFBP& item = documents->ticketItem();
    click(window(), "btRegistroCFBP");
    control<QLineEdit>(item, "edDescricao")->setText(QStringLiteral("Passagem"));
    setDigits(item, "meValor", QStringLiteral("8990"));
    sentSteps();
    click(item, "btVenderItem");
    const std::vector<Bytes> frames = sentSteps();
    ASSERT_EQ(codes(frames), (std::vector<int>{238}));
    // The value 8990 typed in the window is sent padded to eight digits, and the description
    // follows the fixed-width fields before the 0xFF terminator.
    EXPECT_EQ(std::string(frames[0].begin() + 3, frames[0].end() - 1),
              "17"
              "00008990"
              "1"
              "00000000000"
              "Passagem\xFF");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

// While the simulated printer is silent, the state list stays empty (index -1) and sending is
// disabled. Because the read is tried again at the next showing, reopening after the printer
// answers fills SP and enables sending.
TEST_F(DocumentWindowsTest, UnreadablePrinterStateIsTriedAgainAtTheNextShowing) {
    TfmAberturaCFBP& opening = documents->ticketOpening();
    simulated.setSilent(true);
    click(window(), "btAbreCFBP");
    EXPECT_EQ(control<QComboBox>(opening, "comboUFDest")->currentIndex(), -1);
    EXPECT_FALSE(control<QPushButton>(opening, "btEnviar")->isEnabled());
    click(opening, "btSair");
    simulated.setSilent(false);
    click(window(), "btAbreCFBP");
    EXPECT_EQ(control<QComboBox>(opening, "comboUFDest")->currentText(), QStringLiteral("SP"));
    EXPECT_TRUE(control<QPushButton>(opening, "btEnviar")->isEnabled());
}

TEST_F(DocumentWindowsTest, FrontSlipOnlyWhereThePrinterHasIt) {
    TfmAutenticacao& authentication = documents->authentication();
    const struct {
        int model;
        int firmware;
        bool front;
    } cases[] = {
        {ModelKR2400, 10200, false}, {ModelKR2400, 10300, true}, {ModelOrbe3, 10000, true}};
    for (const auto& c : cases) {
        // The authentication window is given the model directly, without being shown. That is why
        // isVisibleTo is used: isVisible would be false for every case.
        authentication.setPrinter(c.model, c.firmware);
        EXPECT_EQ(
            control<QRadioButton>(authentication, "rbAutentFront")->isVisibleTo(&authentication),
            c.front)
            << c.model << " " << c.firmware;
    }
}

// An ORBE 3 whose document station starts empty.
class StationWindowTest : public DocumentWindowsTest {
  protected:
    // The simulated printer starts as an ORBE 3, and SetUp then sets firmware 10400 and opens the
    // authentication window.
    StationWindowTest() : DocumentWindowsTest(ModelOrbe3) {}

    void SetUp() override {
        DocumentWindowsTest::SetUp();
        setPrinter(ModelOrbe3, 10400, true);
        window().hide();
        window().show();
        click(window(), "btAutenticacao");
        ASSERT_TRUE(documents->authentication().isVisible());
        // Frames received while the window opened are cleared, so the tests see only what their
        // own clicks send.
        simulated.clearReceivedFrames();
    }

    // The window counts as idle once btEnviar is enabled again after a wait.
    bool idle() {
        return control<QPushButton>(documents->authentication(), "btEnviar")->isEnabled();
    }
};

// During the wait, btSair reads "Cancelar". Clicking it sends the single CAN byte 24 as the last
// frame and ends the hold. The button then reads " Sair" again, leading space included, and the
// window stays open.
TEST_F(StationWindowTest, CancellingTheWaitForThePaperSendsCanAndReturnsToIdle) {
    TfmAutenticacao& authentication = documents->authentication();
    click(authentication, "btEnviar");
    EXPECT_TRUE(authentication.waiting());
    EXPECT_FALSE(control<QPushButton>(authentication, "btEnviar")->isEnabled());
    EXPECT_EQ(control<QPushButton>(authentication, "btSair")->text(), QStringLiteral("Cancelar"));
    // Cancelling is clicked only once the simulated printer is holding, so the CAN byte reaches a
    // printer that is still waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulated.holding(); }, 60000));
    click(authentication, "btSair");
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 60000));
    EXPECT_EQ(control<QPushButton>(authentication, "btSair")->text(), QStringLiteral(" Sair"));
    EXPECT_TRUE(authentication.isVisible());
    const auto frames = simulated.receivedFrames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), (Bytes{24}));
    EXPECT_FALSE(simulated.holding());
    EXPECT_TRUE(messages.errors().isEmpty());
}

TEST_F(StationWindowTest, TheDocumentGoingInEndsTheWait) {
    TfmAutenticacao& authentication = documents->authentication();
    click(authentication, "btEnviar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return simulated.holding(); }, 60000));
    EXPECT_TRUE(authentication.waiting());
    // Inserting the document ends the wait without a CAN byte, and the authentication completes
    // with no error.
    simulated.insertDocument();
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 60000));
    EXPECT_TRUE(messages.errors().isEmpty());  // "    KR-070" answered "00"
    EXPECT_FALSE(simulated.receivedFrames().empty());
    EXPECT_NE(simulated.receivedFrames().back(), (Bytes{24}));

    // A jammed document: the printer's code in the emulation's words.
    simulated.setJammed(true);
    click(authentication, "btEnviar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return idle() && !messages.errors().isEmpty(); }, 60000));
    EXPECT_EQ(messages.errors(),
              QStringList{QStringLiteral("Erro ao Autenticar!\r\nCódigo de Erro (Modo 2): 47")});
}

}  // namespace
}  // namespace toolkr::testing
