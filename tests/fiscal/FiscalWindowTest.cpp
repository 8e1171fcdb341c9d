/*
 * Drives the fiscal sales window and its step windows against the fixture's simulated printer. The
 * tests check control names and captions, table loading on show, model- and switch-dependent
 * features, modal stacking, and confirmation before leaving while a macro records. They also cover
 * the X reading on a worker with a silent or absent printer, a full coupon entered window by
 * window, refusals, input masks and the closing window's limits. Exact traffic is checked by
 * comparing `sentSteps` with frames built by the command builders, so the windows and the builders
 * must agree byte for byte.
 */
#include "FiscalWindowFixture.h"

#include "fiscal/ClosingCommands.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/OpeningCommands.h"
#include "fiscal/PaymentCommands.h"
#include "fiscal/TfmAberturaCF_CNF.h"
#include "fiscal/TfmCancelamento.h"
#include "fiscal/TfmFechamento.h"
#include "fiscal/TfmPagamento.h"
#include "fiscal/TfmTotalizacao.h"
#include "fiscal/TfmVendaItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <mutex>

namespace toolkr::testing {
namespace {

// A null combo yields an empty list, so a failed lookup shows up as a failed comparison instead of
// a crash.
QStringList itemsOf(QComboBox* list) {
    QStringList items;
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Buttons, including check boxes and radio buttons, and labels give their text; any other widget
// gives its window title, and null gives an empty string.
QString captionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    return widget != nullptr ? widget->windowTitle() : QString();
}

TEST_F(FiscalWindowTest, WindowsCarryTheirNamesAndCaptions) {
    TfmFiscal& fiscal = window();
    const struct {
        QWidget* root;
        const char* name;
        const char* caption;
    } cases[] = {
        {&fiscal, "btAbreCF", "Abertura de CF"},
        {&fiscal, "btAbreCNF", "Abertura de CNF"},
        {&fiscal, "btRegistroCF", "Registro Item CF"},
        {&fiscal, "btCancelamento", "Cancelamentos"},
        {&fiscal, "btTotalizacao", "Totalização"},
        {&fiscal, "btPagamento", "Pagamentos"},
        {&fiscal, "btFechamento", "Fechamento"},
        {&fiscal, "btRegistroCNF", "Registro CNF"},
        {&fiscal, "btCCD", "CCD"},
        {&fiscal, "btRG", "Relat. Gerencial"},
        {&fiscal, "btSangria", "Sangria/Suprim."},
        {&fiscal, "btAutenticacao", "Autenticação"},
        {&fiscal, "btBarCode", "Código de Barras"},
        {&fiscal, "btAbreCFBP", "Abertura de CFBP"},
        {&fiscal, "btRegistroCFBP", "Registro CFBP"},
        {&fiscal, "btAutenticacaoDigital", "Autent. Digital"},
        {&fiscal, "btLMF", "LMF"},
        {&fiscal, "btLX", "Leitura X"},
        {&fiscal, "btSair", "Sair"},
        {&fiscal, "lbLoop", "Nº. Exec."},
        {&fiscal.openingWindow(), "cbDadosConsumidor", "Enviar dados do consumidor"},
        {&fiscal.openingWindow(), "lbEndereco", "Endereço:"},
        {&fiscal.openingWindow(), "btEnviar", "Abrir"},
        {&fiscal.itemWindow(), "rbDesc1L", "1 linha"},
        {&fiscal.itemWindow(), "rbVinc", "ISSQN"},
        {&fiscal.itemWindow(), "cbLegendaINMETRO", "Imprime legenda INMETRO"},
        {&fiscal.itemWindow(), "rbQtdeProgramavel", "Programável"},
        {&fiscal.itemWindow(), "btVenderItem", "Enviar"},
        {&fiscal.cancellationWindow(), "rbADItem", "Acrésc./Desc. Item"},
        {&fiscal.cancellationWindow(), "rbCF", "CF/CFBP/CNF"},
        {&fiscal.cancellationWindow(), "lbQtdeItem", "Quant. do Item:"},
        {&fiscal.paymentWindow(), "rbNVinc", "Não Vinc."},
        {&fiscal.paymentWindow(), "cbTexto", "Texto Livre"},
        {&fiscal.paymentWindow(), "lbTextoAdicional", "Texto Adicional:"},
        {&fiscal.closingWindow(), "cbCFAdicional", "Emite Cupom Adicional (apenas para CF)"},
        {&fiscal.closingWindow(), "cbBmpPromo", "Bitmap Promocional"},
    };
    // `control` already reports a missing name, and `captionOf` turns the null into an empty
    // caption.
    for (const auto& c : cases) {
        EXPECT_EQ(captionOf(control(*c.root, c.name)), QString::fromUtf8(c.caption)) << c.name;
    }
    const std::pair<QWidget*, const char*> titles[] = {
        {&fiscal, "Vendas e Comprovantes"},
        {&fiscal.openingWindow(), "Abertura de CF/CNF"},
        {&fiscal.itemWindow(), "Registro de Item em CF"},
        {&fiscal.cancellationWindow(), "Cancelamentos"},
        {&fiscal.totalizationWindow(), "Totalização do Cupom Fiscal"},
        {&fiscal.paymentWindow(), "Pagamento"},
        {&fiscal.closingWindow(), "Fechamento"},
    };
    for (const auto& [root, title] : titles) {
        EXPECT_EQ(root->windowTitle(), QString::fromUtf8(title));
    }
    auto* tabs = control<QTabWidget>(fiscal.itemWindow(), "PageControl1");
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Acrés/Desc em Item Vendido"));
    // The bar code button starts hidden, macro pause stays disabled until a macro runs, and the
    // loop count starts at 1.
    EXPECT_TRUE(control(fiscal, "btBarCode")->isHidden());
    EXPECT_FALSE(control(fiscal, "btMacroPause")->isEnabled());
    EXPECT_EQ(control<QLineEdit>(fiscal, "edLoop")->text(), QStringLiteral("1"));
}

TEST_F(FiscalWindowTest, ShowingLoadsTheTablesAndHidingGivesBackTheMainWindow) {
    bool macroStopped = false;
    window().setMacroStop([&] { macroStopped = true; });
    FiscalTableLists heard;
    window().addTablesListener([&](const FiscalTableLists& lists) { heard = lists; });
    // Register 128 holds twenty slots of fifteen characters. The first two carry names and the
    // other eighteen are filled with 0xFF, and only the two names reach the listener.
    std::string reports = "Gerencial X    Vendas         ";
    reports.resize(20 * 15, '\xFF');
    simulated.setRegister(128, reports);
    window().show();
    // The fiscal window disables its opener for as long as it is shown.
    EXPECT_FALSE(mainWindow.isEnabled());
    // The simulated printer's rates: 18,00% 12,00% 07,00% 25,00% ICMS and 05,00% ISS.
    EXPECT_EQ(
        itemsOf(control<QComboBox>(window().itemWindow(), "cbSTICMS")),
        (QStringList{"F1", "F2", "I1", "I2", "N1", "N2", "07,00%", "12,00%", "18,00%", "25,00%"}));
    EXPECT_EQ(itemsOf(control<QComboBox>(window().itemWindow(), "cbSTISSQN")).last(),
              QStringLiteral("05,00%"));
    EXPECT_EQ(itemsOf(control<QComboBox>(window().paymentWindow(), "cbFPNV1")),
              (QStringList{"Dinheiro", "Cheque"}));
    EXPECT_EQ(itemsOf(control<QComboBox>(window().paymentWindow(), "cbFPV")),
              (QStringList{"Cartão Crédito", "Cartão Débito"}));
    ASSERT_EQ(heard.reports.size(), 2u);  // for the management report window
    EXPECT_EQ(heard.reports[1].text, QStringLiteral("Vendas"));
    // The loaded flag is what lets the second showing below skip every read.
    EXPECT_TRUE(session.printer.fiscalTables.loaded());

    // Another showing with loaded tables reads nothing.
    window().hide();
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_TRUE(macroStopped);
    // Clearing here leaves only the second showing's traffic to inspect.
    simulated.clearReceivedFrames();
    window().show();
    EXPECT_TRUE(simulated.receivedFrames().empty());
    EXPECT_EQ(itemsOf(control<QComboBox>(window().itemWindow(), "cbSTICMS")).size(), 10);
    // No box was shown at any point in this run.
    EXPECT_TRUE(messages.shown().empty());
}

// Each row lists model, firmware, the `vi` switch and identification, then the expected state of
// the bitmap check box, the legend and decimals, the calculation panel and the authentication
// button.
TEST_F(FiscalWindowTest, ModelFeaturesAndSwitchesShapeTheWindows) {
    const struct {
        int model;
        int firmware;
        bool vi;
        bool identified;
        bool bitmap;
        bool legendAndDecimals;
        bool calculation;
        bool authentication;
    } cases[] = {
        {ModelKR35H, 10400, false, true, true, false, false, false},
        {ModelKR35H, 10400, true, true, true, true, true, false},
        {ModelKR11, 10300, true, true, false, false, false, false},
        {ModelKR2400, 10400, true, false, true, true, true, true},
        {ModelKR35L, 10400, true, true, true, true, false, false},
        {ModelOrbe3, 10400, true, true, true, true, true, true},
    };
    for (const auto& c : cases) {
        // The window is dropped so that the next `window()` builds it again with this row's
        // `options.vi`.
        fiscalWindow.reset();
        session.options.vi = c.vi;
        setPrinter(c.model, c.firmware, c.identified);
        window().show();
        TfmVendaItem& item = window().itemWindow();
        auto* bitmap = control<QCheckBox>(window().closingWindow(), "cbBmpPromo");
        EXPECT_EQ(bitmap->isEnabled(), c.bitmap) << c.model;
        // The bitmap check box starts unchecked whether or not it is enabled.
        EXPECT_FALSE(bitmap->isChecked());
        for (const char* name : {"cbLegendaINMETRO", "PanelDecimaisQtde", "lbDecimaisQtde"}) {
            EXPECT_EQ(!control(item, name)->isHidden(), c.legendAndDecimals) << c.model << name;
        }
        for (const char* name : {"PanelCalculo", "lbCalculo"}) {
            EXPECT_EQ(!control(item, name)->isHidden(), c.calculation) << c.model << name;
        }
        EXPECT_EQ(control(window(), "btAbreCFBP")->isEnabled(), c.identified);
        EXPECT_EQ(control(window(), "btRegistroCFBP")->isEnabled(), c.identified);
        EXPECT_EQ(control(window(), "btAutenticacao")->isEnabled(), c.authentication);
        window().hide();
    }
}

TEST_F(FiscalWindowTest, DocumentWindowsAreModalOverTheFiscalWindow) {
    window().show();
    // Transient for its opener and modal to it: the window manager keeps it above the
    // window it disables.
    ASSERT_NE(window().windowHandle(), nullptr);
    EXPECT_EQ(window().windowHandle()->transientParent(), mainWindow.windowHandle());
    EXPECT_EQ(window().windowHandle()->modality(), Qt::WindowModal);
    const std::pair<const char*, QWidget*> steps[] = {
        {"btAbreCF", &window().openingWindow()},
        {"btRegistroCF", &window().itemWindow()},
        {"btCancelamento", &window().cancellationWindow()},
        {"btTotalizacao", &window().totalizationWindow()},
        {"btPagamento", &window().paymentWindow()},
        {"btFechamento", &window().closingWindow()},
    };
    for (const auto& [button, step] : steps) {
        click(window(), button);
        EXPECT_TRUE(step->isVisible()) << button;
        EXPECT_FALSE(window().isEnabled()) << button;
        // Each step window opens 10 pixels to the right of the fiscal window.
        EXPECT_EQ(step->pos().x(), window().pos().x() + 10) << button;
        ASSERT_NE(step->windowHandle(), nullptr) << button;
        EXPECT_EQ(step->windowHandle()->transientParent(), window().windowHandle()) << button;
        EXPECT_EQ(step->windowHandle()->modality(), Qt::WindowModal) << button;
        // "Sair" in a step window hides it and gives the fiscal window back.
        click(*step, "btSair");
        EXPECT_FALSE(step->isVisible()) << button;
        EXPECT_TRUE(window().isEnabled()) << button;
    }
    // Buttons of windows built elsewhere call their opener, loading the tables first where
    // the window lists them.
    int opened = 0;
    // CCD's window is built elsewhere, so the fiscal window only calls this opener. Marking the
    // tables stale first proves that they are reloaded before the call.
    window().setWindowOpener(FiscalWindowButton::CCD, [&] { ++opened; });
    session.printer.fiscalTables.markStale();
    click(window(), "btCCD");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(session.printer.fiscalTables.loaded());
}

// The title bar's close button follows "Sair".
TEST_F(FiscalWindowTest, LeavingWhileRecordingAsksFirst) {
    // Both ways of leaving must go through the same question.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Sair", [this] { click(window(), "btSair"); }},
        {"close button", [this] { window().close(); }},
    };
    for (const auto& [way, leave] : ways) {
        messages.clear();
        window().show();
        // Recording a macro is what makes leaving ask first.
        session.printer.link.MacroState() = MacroRecording;
        // The recorded box answers "no" to the next question, so the window stays. The answer
        // "yes" further down lets it close.
        messages.answer(false);
        leave();
        EXPECT_TRUE(window().isVisible()) << way;
        ASSERT_EQ(messages.shown().size(), 1u) << way;
        EXPECT_EQ(messages.shown()[0].text, QStringLiteral("A gravação será interrompida!"));
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Aviso"));
        messages.answer(true);
        leave();
        EXPECT_FALSE(window().isVisible()) << way;
    }
}

// "Leitura X" runs on a worker: true once it has ended and the window is usable again.
bool xReadingEnded(TfmFiscal& fiscal) {
    // `qWaitFor` keeps serving events while it waits up to 60 seconds for "Leitura X" to be
    // enabled again, and it returns false on time-out.
    auto* button = fiscal.findChild<QAbstractButton*>(QStringLiteral("btLX"));
    return QTest::qWaitFor([&] { return button->isEnabled(); }, 60000);
}

// The frames the link sends, seen from the thread that sends them.
class SentFrames final : public TrafficObserver {
  public:
    // Called on the link's sending thread, so the list is guarded. `sent()` hands back a copy
    // taken under the same lock.
    void ShowSent(const std::uint8_t* bytes, std::size_t count) override {
        const std::lock_guard lock(mutex_);
        sent_.emplace_back(bytes, bytes + count);
    }
    void ShowReceived(const std::uint8_t*, std::size_t) override {}
    std::vector<Bytes> sent() const {
        const std::lock_guard lock(mutex_);
        return sent_;
    }

  private:
    // Mutable so that the const `sent()` can lock it.
    mutable std::mutex mutex_;
    std::vector<Bytes> sent_;
};

// A printer switched off: the window stays usable and closes only at the end, and the
// operation says "ERRO DE COMUNICAÇÃO!" once, after the command that got no answer, without
// polling for the end of a printout that never started.
TEST_F(FiscalWindowTest, XReadingWithThePrinterOffGivesOneMessage) {
    window().show();
    SentFrames frames;
    Link& link = session.printer.link;
    // Traffic display is switched on before the collecting observer is added.
    link.setTrafficDisplay(true);
    link.addObserver(&frames);
    simulated.powerOff();
    messages.clear();
    click(window(), "btLX");
    // During the reading, "Sair" is disabled and `close()` refuses, returning false.
    EXPECT_FALSE(control(window(), "btSair")->isEnabled());
    EXPECT_FALSE(window().close());
    ASSERT_TRUE(xReadingEnded(window()));
    // The observer is removed before `frames` goes out of scope, while the link lives on in the
    // fixture.
    link.removeObserver(&frames);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(control(window(), "btSair")->isEnabled());
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("ERRO DE COMUNICAÇÃO!")});
    for (const Bytes& frame : frames.sent()) {
        // A frame that starts with `kGs` is a status poll, and none may follow the command that
        // got no answer.
        EXPECT_NE(frame.front(), kGs) << "a status poll after the silent command";
    }
    // Makes sure the loop above had frames to check.
    EXPECT_FALSE(frames.sent().empty());
}

// Loading the code tables from a printer that went silent takes a time-out or more: the
// window thread goes on serving events meanwhile, the window names what it waits for, and
// the failure is told once.
TEST_F(FiscalWindowTest, TablesLoadOffTheWindowThreadAndTellASilentPrinterOnce) {
    simulated.powerOff();
    session.printer.fiscalTables.markStale();
    QString titleWhileLoading;
    bool servedWhileLoading = false;
    // This timer can only fire if the event loop runs while `show()` is still loading, which
    // proves that the window thread keeps serving events.
    QTimer::singleShot(50, [&] {
        servedWhileLoading = true;
        titleWhileLoading = window().windowTitle();
    });
    window().show();
    EXPECT_TRUE(servedWhileLoading);
    EXPECT_TRUE(titleWhileLoading.endsWith(QStringLiteral(" - Carregando tabelas")))
        << titleWhileLoading.toStdString();
    // After the failed load, the window is usable but the tables stay unloaded.
    EXPECT_TRUE(window().isEnabled());
    EXPECT_FALSE(session.printer.fiscalTables.loaded());
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Erro ao ler programação da IF!")});
}

TEST_F(FiscalWindowTest, XReadingAndNoPrinter) {
    window().show();
    simulated.clearReceivedFrames();
    click(window(), "btLX");
    ASSERT_TRUE(xReadingEnded(window()));
    // The X reading sends exactly one step frame, and register reads are left out by `sentSteps`.
    EXPECT_EQ(sentSteps(), std::vector<Bytes>{Frame::fs('F', 235).byte('0').bytes()});
    EXPECT_TRUE(control(window(), "btLX")->isEnabled());
    EXPECT_TRUE(control(window(), "btSair")->isEnabled());

    // With the printer marked disconnected, each of the three actions only reports "Não existe
    // impressora!" and sends nothing.
    session.printer.link.printer().setConnected(false);
    for (const char* button : {"btLX"}) {
        click(window(), button);
    }
    click(window().openingWindow(), "btEnviar");
    click(window().cancellationWindow(), "btProceder");
    EXPECT_EQ(messages.errors(), QStringList(3, QStringLiteral("Não existe impressora!")));
    EXPECT_TRUE(sentSteps().empty());
}

// A whole coupon by hand, window by window, as a technician would run it.
TEST_F(FiscalWindowTest, AWholeCouponWindowByWindow) {
    window().show();
    simulated.clearReceivedFrames();

    // Opening with the consumer's data, which the card receipt window receives on hiding.
    ConsumerFields consumer;
    window().openingWindow().setConsumerDataListener(
        [&](const ConsumerFields& data) { consumer = data; });
    click(window(), "btAbreCF");
    TfmAberturaCF_CNF& opening = window().openingWindow();
    control<QCheckBox>(opening, "cbDadosConsumidor")->setChecked(true);
    control<QLineEdit>(opening, "edCPF_CNPJ")->setText(QStringLiteral("123.456.789-09"));
    control<QLineEdit>(opening, "edNome")->setText(QStringLiteral("José"));
    control<QLineEdit>(opening, "edEndereco")->setText(QStringLiteral("Rua A, 1"));
    click(opening, "btEnviar");
    EXPECT_FALSE(opening.isVisible());
    // The first coupon of the simulated printer gets COO 000001.
    EXPECT_EQ(session.printer.lastCoo(), "000001");
    EXPECT_EQ(consumer.name, QStringLiteral("José"));

    // Two items: 2,000 x 5,00 at 18,00%, then 1,000 x 3,00 under ISS with a 10,00% surcharge.
    click(window(), "btRegistroCF");
    TfmVendaItem& item = window().itemWindow();
    control<QLineEdit>(item, "edCodigo")->setText(QStringLiteral("789"));
    control<QLineEdit>(item, "edDescricao")->setText(QStringLiteral("CANETA AZUL ESFEROGRAFICA"));
    // Index 8 of F1…N2, 07,00%, 12,00%, 18,00%, 25,00% is 18,00%, whose code "01" is the `taxCode`
    // expected for the first item.
    control<QComboBox>(item, "cbSTICMS")->setCurrentIndex(8);
    // The masked fields fill from the right: "500" makes 5,00 and "2000" makes 2,000 with three
    // quantity decimals.
    QTest::keyClicks(control<QLineEdit>(item, "meValor"), QStringLiteral("500"));
    QTest::keyClicks(control<QLineEdit>(item, "meQuantidade"), QStringLiteral("2000"));
    click(item, "btVenderItem");
    control<QRadioButton>(item, "rbVinc")->setChecked(true);
    // Nothing selected takes FS1, whose fixed code 23 is the second item's `taxCode`.
    control<QComboBox>(item, "cbSTISSQN")->setCurrentIndex(-1);  // counts as the first: FS1
    control<QRadioButton>(item, "rbAcrescimo")->setChecked(true);
    control<QRadioButton>(item, "rbPorcentagem")->setChecked(true);
    // "1000" in the percentage mask is 10,00%. The percentage radio gives `true` in the expected
    // adjustment, against `false` for the 0,50 value discount.
    QTest::keyClicks(control<QLineEdit>(item, "meAcresDesc"), QStringLiteral("1000"));
    control<QLineEdit>(item, "meValor")->setFocus();
    // Escape clears the masked field so that the next value is typed from empty.
    QTest::keyClick(control<QLineEdit>(item, "meValor"), Qt::Key_Escape);
    QTest::keyClicks(control<QLineEdit>(item, "meValor"), QStringLiteral("300"));
    QTest::keyClick(control<QLineEdit>(item, "meQuantidade"), Qt::Key_Escape);
    QTest::keyClicks(control<QLineEdit>(item, "meQuantidade"), QStringLiteral("1000"));
    // Only the second item changes the unit; the first keeps the default "pc".
    control<QComboBox>(item, "cbUnidade")->setEditText(QStringLiteral("cxa"));
    click(item, "btVenderItem");
    // A discount of 0,50 on the first item, from the second tab.
    control<QLineEdit>(item, "meItem")->selectAll();
    QTest::keyClicks(control<QLineEdit>(item, "meItem"), QStringLiteral("1"));
    control<QRadioButton>(item, "rbDesconto2")->setChecked(true);
    QTest::keyClicks(control<QLineEdit>(item, "meAcresDesc2"), QStringLiteral("50"));
    click(item, "btEnviarAcreDescItem");
    EXPECT_TRUE(item.isVisible());  // stays open for the next item
    click(item, "btSair");

    // The expected fields are padded: quantity to seven digits and price to eight. The description
    // is cut to its first thirteen characters.
    CmdKR11::SaleItem first;
    first.taxCode = "01";
    first.quantity = "0002000";
    first.unitPrice = "00000500";
    first.code = "789";
    first.unit = "pc";
    first.description = "CANETA AZUL E";
    CmdKR11::SaleItem second = first;
    second.taxCode = "23";
    second.quantity = "0001000";
    second.unitPrice = "00000300";
    second.unit = "cxa";
    second.adjustment = {AdjustmentKind::Surcharge, true, "1000"};
    // "José" is sent as its one-byte Windows-1252 form.
    EXPECT_EQ(
        sentSteps(),
        (std::vector<Bytes>{
            CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::FiscalCoupon,
                                     {"123.456.789-09", "Jos\xE9", "Rua A, 1"})
                .bytes(),
            CmdKR11::SellItemFrame(first).bytes(), CmdKR11::SellItemFrame(second).bytes(),
            CmdKR11::AdjustSoldItemFrame("001", {AdjustmentKind::Discount, false, "50"}).bytes()}));

    // Totalization: 9,50 + 3,30 = 12,80, shown as the balance of the payment window.
    click(window(), "btTotalizacao");
    click(window().totalizationWindow(), "btProceder");
    EXPECT_FALSE(window().totalizationWindow().isVisible());
    // The totalization closes its window with one beep.
    EXPECT_EQ(messages.beeps(), 1);
    click(window(), "btPagamento");
    TfmPagamento& payment = window().paymentWindow();
    auto* balance = control<QLineEdit>(payment, "meSaldo");
    // 2 × 5,00 − 0,50 = 9,50 and 3,00 + 10% = 3,30, so the balance is 12,80.
    EXPECT_EQ(balance->displayText(), QStringLiteral("+0.000.000.012,80"));

    // 10,00 in cash (nothing selected: the first method), then 5,00 by card: 2,20 of change.
    QTest::keyClicks(control<QLineEdit>(payment, "meValorFP"), QStringLiteral("1000"));
    click(payment, "btProceder");
    // 12,80 − 10,00 leaves 2,80.
    EXPECT_EQ(balance->displayText(), QStringLiteral("+0.000.000.002,80"));
    control<QRadioButton>(payment, "rbVinc")->setChecked(true);
    control<QComboBox>(payment, "cbFPV")->setCurrentIndex(1);
    // Clearing resets the payment form, so the card method is chosen again after it.
    click(payment, "btLimparPagamento");
    control<QComboBox>(payment, "cbFPV")->setCurrentIndex(1);
    QTest::keyClicks(control<QLineEdit>(payment, "meValorFP"), QStringLiteral("500"));
    control<QLineEdit>(payment, "edTextoAdicional")->setText(QStringLiteral("parcela única"));
    click(payment, "btProceder");
    // 2,80 − 5,00 gives change of 2,20, shown with a minus sign.
    EXPECT_EQ(balance->displayText(), QStringLiteral("-0.000.000.002,20"));
    // The card payment goes to cheque, with a free text of two lines.
    control<QTabWidget>(payment, "PageControl1")->setCurrentIndex(1);
    control<QRadioButton>(payment, "rbFPV1")->setChecked(true);
    control<QComboBox>(payment, "cbFPV1")->setCurrentIndex(1);
    control<QComboBox>(payment, "cbFPNV2")->setCurrentIndex(1);
    QTest::keyClicks(control<QLineEdit>(payment, "meValorEst"), QStringLiteral("500"));
    control<QCheckBox>(payment, "cbTexto")->setChecked(true);
    control<QPlainTextEdit>(payment, "memoTexto")->setPlainText(QStringLiteral("troca\nok"));
    click(payment, "btEstorno");
    click(payment, "btSair");

    // Closing with bitmap 3 and no message.
    click(window(), "btFechamento");
    TfmFechamento& closing = window().closingWindow();
    control<QCheckBox>(closing, "cbBmpPromo")->setChecked(true);
    control<QLineEdit>(closing, "meNumBmpPromo")->setText(QStringLiteral("3"));
    click(closing, "btProceder");
    EXPECT_FALSE(closing.isVisible());

    // The totalization frame comes first, then the two payments with twelve-digit amounts. The
    // reversal follows, with the free text's line breaks sent as CR LF plus a final one, and last
    // the closing with bitmap 3.
    EXPECT_EQ(
        sentSteps(),
        (std::vector<Bytes>{
            Frame::fs('F', 206).raw("1000000000000").bytes(),
            CmdKR11::PayFrame("01", "000000001000", "", false).bytes(),
            CmdKR11::PayFrame("04", "000000000500", "parcela \xFAnica", false).bytes(),
            CmdKR11::ReversePaymentFrame("04", "02", "000000000500", "troca\r\nok\r\n").bytes(),
            CmdKR11::CloseCouponFrame(false, 3, "").bytes()}));
    // Register 56 reads "0" once the coupon is closed, against the "2" seen below while a
    // non-fiscal coupon is open.
    EXPECT_EQ(simulated.registerText(56), "0");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(FiscalWindowTest, RefusalsKeepOrCloseTheirWindow) {
    window().show();
    // Without a document: the cancellation and the closing stay open with their message.
    click(window(), "btCancelamento");
    click(window().cancellationWindow(), "btProceder");
    EXPECT_TRUE(window().cancellationWindow().isVisible());
    click(window().cancellationWindow(), "btSair");
    click(window(), "btFechamento");
    click(window().closingWindow(), "btProceder");
    EXPECT_TRUE(window().closingWindow().isVisible());
    click(window().closingWindow(), "btSair");
    EXPECT_EQ(messages.errors(), (QStringList{"Não existe documento a cancelar!",
                                              "Não existe documento a finalizar!"}));

    // In a non-fiscal coupon a partial cancellation does not exist: nothing sent, closed.
    click(window(), "btAbreCNF");
    click(window().openingWindow(), "btEnviar");
    ASSERT_EQ(simulated.registerText(56), "2");
    // Called only to drop the opening's frames, so the check below sees the cancellation alone.
    sentSteps();
    messages.clear();
    click(window(), "btCancelamento");
    control<QRadioButton>(window().cancellationWindow(), "rbParcialItem")->setChecked(true);
    click(window().cancellationWindow(), "btProceder");
    EXPECT_EQ(messages.errors(), QStringList{"Operação inexistente!"});
    EXPECT_FALSE(window().cancellationWindow().isVisible());
    EXPECT_TRUE(sentSteps().empty());

    // A refused totalization (nothing sold) still closes with its beep; a refused payment
    // stays open.
    messages.clear();
    click(window(), "btTotalizacao");
    click(window().totalizationWindow(), "btProceder");
    EXPECT_FALSE(window().totalizationWindow().isVisible());
    EXPECT_EQ(messages.beeps(), 1);
    click(window(), "btPagamento");
    click(window().paymentWindow(), "btProceder");
    EXPECT_TRUE(window().paymentWindow().isVisible());
    // Two errors in order: the refused totalization first, then the refused payment.
    ASSERT_EQ(messages.errors().size(), 2);
    EXPECT_TRUE(messages.errors()[0].endsWith(QStringLiteral("Valor bruto zero")));
    EXPECT_TRUE(
        messages.errors()[1].endsWith(QStringLiteral("Não em fase de pagamento ou totalização")));
    // The non-fiscal codes were used: totalize 223, pay 225.
    const std::vector<Bytes> steps = sentSteps();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0][2], 223);
    EXPECT_EQ(steps[1][2], 225);
}

TEST_F(FiscalWindowTest, ItemWindowMasksFollowTheDecimals) {
    session.options.vi = true;
    // With two quantity decimals, the seven-digit quantity mask shows "00.000,00"; with three
    // price decimals, the eight-digit price mask shows "00.000,000".
    simulated.setRegister(139, "23");  // two quantity decimals, three price decimals
    window().show();
    TfmVendaItem& item = window().itemWindow();
    auto* quantity = control<QLineEdit>(item, "meQuantidade");
    auto* price = control<QLineEdit>(item, "meValor");
    EXPECT_EQ(quantity->displayText(), QStringLiteral("00.000,00"));
    EXPECT_EQ(price->displayText(), QStringLiteral("00.000,000"));
    // The digits enter from the right, so "100" reads as 1,00.
    QTest::keyClicks(quantity, QStringLiteral("100"));
    EXPECT_EQ(quantity->displayText(), QStringLiteral("00.001,00"));

    control<QRadioButton>(item, "rbQtdeProgramavel")->setChecked(true);
    auto* decimals = control<QLineEdit>(item, "meQtdeProxItem");
    EXPECT_TRUE(decimals->isEnabled());
    decimals->setText(QStringLiteral("5"));
    // The same seven digits, 0000100, read with five decimals become 00,00100.
    EXPECT_EQ(quantity->displayText(), QStringLiteral("00,00100"));  // the same seven digits
    control<QRadioButton>(item, "rbQtdeDefault")->setChecked(true);
    // Going back to the default restores the two decimals taken from the printer.
    EXPECT_EQ(decimals->text(), QStringLiteral("2"));
    EXPECT_EQ(quantity->displayText(), QStringLiteral("00.001,00"));

    // The cancellation's quantity follows the same decimals.
    EXPECT_EQ(control<QLineEdit>(window().cancellationWindow(), "meQtdeItem")->displayText(),
              QStringLiteral("00.000,00"));
}

TEST_F(FiscalWindowTest, ClosingMessageAndBitmapLimits) {
    window().show();
    TfmFechamento& closing = window().closingWindow();
    auto* memo = control<QPlainTextEdit>(closing, "memoMSG");
    memo->setPlainText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    // The message stops at nine lines, so Return on the ninth adds no block.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->document()->blockCount(), 9);
    memo->setPlainText(QString(700, QLatin1Char('x')));
    // 700 characters are cut to 619.
    EXPECT_EQ(memo->toPlainText().size(), 619);

    control<QCheckBox>(closing, "cbBmpPromo")->setChecked(true);
    auto* bitmap = control<QLineEdit>(closing, "meNumBmpPromo");
    EXPECT_TRUE(bitmap->isEnabled());
    // Numbers outside the accepted range are replaced by 1, while 5 is kept.
    for (const char* typed : {"7", "0"}) {
        bitmap->setText(QString::fromLatin1(typed));
        EXPECT_EQ(bitmap->text(), QStringLiteral("1")) << typed;
    }
    bitmap->setText(QStringLiteral("5"));
    EXPECT_EQ(bitmap->text(), QStringLiteral("5"));
}

}  // namespace
}  // namespace toolkr::testing
