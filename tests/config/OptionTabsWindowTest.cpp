/*
 * Drives the option tabs of TfmPrgLote against a simulated printer by finding widgets by object
 * name, setting their text, checks or radios, and clicking the send, read and clear buttons.
 * Afterwards each test checks three things: the errors, beeps, notices and dialogs the recorder
 * captured; what the widgets now show; and the registers or state the simulator kept. Each rig
 * opens the simulated port and marks the printer connected and identified before the window is
 * opened or shown. The logo tests also wait on the window's worker by watching its "Aguarde"
 * label.
 */
#include "config/LogoBmpBuilder.h"
#include "config/TfmPrgLote.h"
#include "config/tabs/ClicheTab.h"
#include "config/tabs/Config1Tab.h"
#include "config/tabs/Config2Tab.h"
#include "config/tabs/OperatorTab.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace toolkr::testing {
namespace {

// The option tabs of "Editar Dados" against a simulated printer of one model.
struct OptionWindowRig {
    // A given firmware is set on the simulator before the port opens; nullptr leaves whatever
    // firmware the simulator already holds.
    explicit OptionWindowRig(int model, const char* firmware = nullptr) : printer(model) {
        if (firmware != nullptr) {
            printer.setFirmware(firmware);
        }
        EXPECT_EQ(session.printer.link.OpenPort("COM3", 9600), 0);
        session.printer.link.printer().setConnected(true);
        session.printer.link.printer().update([model](PrinterInfo& info) {
            info.model = model;
            info.identified = true;
        });
    }
    ~OptionWindowRig() { session.printer.link.ClosePort(); }

    // Searches every descendant of the window by object name; a missing control records a failure
    // that names it and returns nullptr.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    // Switches "pcPrgLote" to the named page, since some controls report isVisible only while
    // their own tab is current.
    void showTab(const char* page) {
        auto* tabs = control<QTabWidget>("pcPrgLote");
        tabs->setCurrentWidget(control(page));
    }

    sim::SimPrinter printer;
    sim::SimPortOpener opener{printer, "COM3"};
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    // Declared before window, so the unique_ptr deletes the window before its parent widget is
    // destroyed, and the session it uses still exists at that point.
    QWidget mainWindow;
    std::unique_ptr<TfmPrgLote> window = std::make_unique<TfmPrgLote>(session, &mainWindow);
};

TEST(OptionTabsWindow, EveryTabSendsAndReadsBack) {
    OptionWindowRig rig(ModelKR35H);
    // MIT mode is needed here because btEnviarOpcoes is refused without it, as the next test
    // shows.
    rig.printer.setMitMode(true);
    rig.window->open();

    rig.control<QLineEdit>("edNomeAplicativo1")->setText(QStringLiteral("PDV CAIXA"));
    rig.control<QLineEdit>("edIdentLoja")->setText(QStringLiteral("L3"));
    rig.click("btEnviarConfig1");
    rig.control<QCheckBox>("cbDescr1L")->setChecked(true);
    rig.click("btEnviarOpcoes");
    rig.control<QLineEdit>("meSeparacaoDoc")->setText(QStringLiteral("04"));
    rig.click("btEnviarDocumento");
    rig.control<QLineEdit>("edOperador")->setText(QStringLiteral("JOAO"));
    rig.click("btEnviarOperador");
    rig.control<QRadioButton>("rbKR03")->setChecked(true);
    rig.control<QRadioButton>("rbAbicomp")->setChecked(true);
    rig.click("btEnviarEmulacao");
    rig.showTab("tsCliche");
    rig.control<QLineEdit>("edRazao")->setText(QStringLiteral("MERCADO"));
    rig.control<QPlainTextEdit>("memoEndereco")->setPlainText(QStringLiteral("RUA B\nCENTRO"));
    rig.click("btEnviarCliche");
    EXPECT_TRUE(rig.messages.errors().isEmpty()) << rig.messages.errors().join('|').toStdString();
    // Six send buttons were clicked, and each successful send beeps once: Config1, Opções,
    // Documento, Operador, Emulação and Clichê.
    EXPECT_EQ(rig.messages.beeps(), 6);

    // Limpar Telas empties the fields and sends nothing, so the read that follows can show the
    // values only if the simulator stored them.
    rig.click("btLimparTelas");
    EXPECT_EQ(rig.control<QLineEdit>("edNomeAplicativo1")->text(), QString());
    EXPECT_EQ(rig.control<QLineEdit>("edOperador")->text(), QString());
    EXPECT_EQ(rig.control<QLineEdit>("edRazao")->text(), QString());
    EXPECT_TRUE(rig.control<QCheckBox>("cbDescISSQN")->isChecked());  // "Padrão"

    rig.click("btLerTodos");
    EXPECT_TRUE(rig.messages.errors().isEmpty()) << rig.messages.errors().join('|').toStdString();
    EXPECT_EQ(rig.control<QLineEdit>("edNomeAplicativo1")->text(), QStringLiteral("PDV CAIXA"));
    EXPECT_EQ(rig.control<QLineEdit>("edIdentLoja")->text(), QStringLiteral("L3"));
    EXPECT_TRUE(rig.control<QCheckBox>("cbDescr1L")->isChecked());
    EXPECT_EQ(rig.control<QLineEdit>("meSeparacaoDoc")->text(), QStringLiteral("04"));
    EXPECT_EQ(rig.control<QLineEdit>("edOperador")->text(), QStringLiteral("JOAO"));
    EXPECT_TRUE(rig.control<QRadioButton>("rbKR03")->isChecked());
    EXPECT_TRUE(rig.control<QRadioButton>("rbAbicomp")->isChecked());
    EXPECT_EQ(rig.control<QLineEdit>("edRazao")->text(), QStringLiteral("MERCADO"));
    EXPECT_EQ(rig.control<QPlainTextEdit>("memoEndereco")->toPlainText(),
              QStringLiteral("RUA B\nCENTRO"));
    // Besides the widget, the tab's value struct must carry the store id that was read back.
    EXPECT_EQ(rig.window->config1Tab().values().storeId, QStringLiteral("L3"));
}

TEST(OptionTabsWindow, MitRefusalIsThePrintersMessage) {
    OptionWindowRig rig(ModelKR35H);
    rig.window->open();
    // Without MIT mode the window relays the printer's own refusal text as its single error.
    rig.click("btEnviarOpcoes");
    // Byte 2 of a frame is its command code, following the layout fsFrame builds.
    ASSERT_EQ(rig.messages.errors().size(), 1);
    EXPECT_TRUE(
        rig.messages.errors()[0].contains(QStringLiteral("Operação habilitada apenas em MIT")));
    EXPECT_EQ(rig.printer.receivedFrames().back()[2], 201);  // stopped after the ISSQN discount
}

TEST(OptionTabsWindow, TrainingPrinterHeader) {
    struct Case {
        const char* cnpj;
        bool training;
    };
    // A fresh rig per case keeps each case's register 90, which holds the CNPJ the window checks,
    // apart from the other case.
    for (const Case c : {Case{"11.111.111/1111-11", true}, Case{"11.222.333/0001-81", false}}) {
        OptionWindowRig rig(ModelKR35H);
        rig.printer.setRegister(90, c.cnpj);
        rig.window->open();
        rig.showTab("tsCliche");
        auto* company = rig.control<QLineEdit>("edRazao");
        // With the training CNPJ the company field is filled with the fixed heading and locked;
        // with the other CNPJ it stays editable and empty.
        EXPECT_EQ(company->isEnabled(), !c.training) << c.cnpj;
        EXPECT_EQ(
            company->text() == QStringLiteral("ECF AUTORIZADO EXCLUSIVAMENTE P/ TREIN/DESENV."),
            c.training);
        EXPECT_EQ(rig.control<QPlainTextEdit>("memoEndereco")->toPlainText() ==
                      QStringLiteral("SEM VALOR FISCAL"),
                  c.training);
        // Limpar Clichê keeps the training heading but empties an ordinary company field.
        rig.click("btLimparCliche");
        EXPECT_EQ(company->text().isEmpty(), !c.training) << c.cnpj;
    }
}

TEST(OptionTabsWindow, FormatButtonsInsertAtTheCaretOfTheLastField) {
    OptionWindowRig rig(ModelKR35H);
    // show is used here instead of open so that focus changes take effect in the window.
    rig.window->show();
    rig.showTab("tsCliche");
    auto* address = rig.control<QPlainTextEdit>("memoEndereco");
    // Before any field was entered the tags go into the address.
    rig.click("btExpandido1L");
    EXPECT_EQ(address->toPlainText(), QStringLiteral("<W1>"));

    auto* company = rig.control<QLineEdit>("edRazao");
    company->setText(QStringLiteral("AB"));
    company->setFocus();
    // Processing events lets the focus change register, which makes the company field the last
    // field entered and therefore the target of the format buttons.
    QCoreApplication::processEvents();
    company->setCursorPosition(1);
    // With the caret at 1, the first click turns "AB" into "A<N>B".
    rig.click("btNegrito");
    company->setCursorPosition(4);  // between "A<N>" and "B"
    // The second click closes the tag at caret 4, and because the two clicks toggle the checkable
    // button, it ends unchecked.
    rig.click("btNegrito");
    EXPECT_EQ(company->text(), QStringLiteral("A<N></N>B"));
    EXPECT_FALSE(rig.control<QPushButton>("btNegrito")->isChecked());
    EXPECT_TRUE(rig.control<QPushButton>("btSublinhado")->isCheckable());
    EXPECT_FALSE(rig.control<QPushButton>("btExpandido1L")->isCheckable());
    EXPECT_EQ(rig.control<QPushButton>("btNegrito")->toolTip(),
              QStringLiteral("Negrito - apenas MAIÚSCULAS e NÚMEROS"));
}

TEST(OptionTabsWindow, ControlsShownByModel) {
    struct Case {
        int model;
        bool calculation;
        bool cuts;
    };
    const Case cases[] = {{ModelKR11, false, false},
                          {ModelKR11Usb, true, false},
                          {ModelKR35L, true, true},
                          {ModelKR35M, false, true}};
    for (const Case& c : cases) {
        OptionWindowRig rig(c.model);
        rig.window->open();
        // The partial cut radio depends on the guillotine check as well as the model, so the check
        // is turned on before looking.
        rig.control<QCheckBox>("cbGuilhotina")->setChecked(true);
        rig.showTab("tsConfig2");
        EXPECT_EQ(rig.control<QRadioButton>("rbGuilhCorteParcial")->isVisible(), c.cuts) << c.model;
        rig.showTab("tsConfig1");
        // The calculation panel depends only on the model: KR11 and KR35M hide it, while KR11Usb
        // and KR35L show it.
        EXPECT_EQ(rig.control<QGroupBox>("PanelCalculo")->isVisible(), c.calculation) << c.model;
        rig.control<QCheckBox>("cbGuilhotina")->setChecked(false);
        rig.showTab("tsConfig2");
        // With the guillotine unchecked, the partial cut radio is hidden for every model in the
        // list.
        EXPECT_FALSE(rig.control<QRadioButton>("rbGuilhCorteParcial")->isVisible());
    }
}

TEST(OptionTabsWindow, DecimalsAreCoercedAndTheSymbolFollows) {
    OptionWindowRig rig(ModelKR35H);
    rig.printer.setMitMode(true);
    // Register 95 starts as two blanks so that the change the send makes to it can be observed.
    rig.printer.setRegister(95, "  ");
    rig.window->open();
    rig.control<QLineEdit>("meNCasasValores")->setText(QStringLiteral("5"));
    rig.control<QLineEdit>("meNCasasQtdes")->setText(QStringLiteral("4"));
    rig.click("btEnviarDecimais");
    // Five value decimals are coerced to 2, and the field shows the coerced value; four quantity
    // decimals are kept.
    EXPECT_EQ(rig.control<QLineEdit>("meNCasasValores")->text(), QStringLiteral("2"));
    EXPECT_EQ(rig.control<QLineEdit>("meNCasasQtdes")->text(), QStringLiteral("4"));
    // The register holds the same two digits the fields show after coercion, "4" and "2".
    EXPECT_EQ(rig.printer.registerText(139), "42");
    EXPECT_EQ(rig.printer.registerText(95), " R");
    EXPECT_FALSE(rig.control<QLineEdit>("meDescMoeda")->isEnabled());
}

TEST(OptionTabsWindow, PromotionalControlsByFirmware) {
    struct Case {
        int model;
        const char* firmware;
        bool enabled;
    };
    const Case cases[] = {{ModelKR11, "010300", false},
                          {ModelKR11, "010400", true},
                          {ModelKR2400, "010399", false},
                          {ModelKR35H, "010000", true}};
    for (const Case& c : cases) {
        OptionWindowRig rig(c.model);
        // Firmware goes straight into the link's PrinterInfo, where toInt drops the leading zero,
        // so "010300" becomes 10300 and "010400" becomes 10400.
        rig.session.printer.link.printer().update([&](PrinterInfo& info) {
            info.firmwareVersion = QString::fromLatin1(c.firmware).toInt();
        });
        rig.window->open();
        // The cut-off depends on the model: KR11 is disabled at 10300 and enabled at 10400, KR2400
        // is disabled at 10399, and KR35H is enabled at 10000.
        EXPECT_EQ(rig.control<QPushButton>("btEnviarBmp")->isEnabled(), c.enabled)
            << c.model << " " << c.firmware;
        EXPECT_EQ(rig.control<QLineEdit>("meNumBmpPromo")->isEnabled(), c.enabled);
    }
}

// The logo buttons end on the window's worker: wait for their "Aguarde..." to go.
bool settled(OptionWindowRig& rig, const char* label) {
    // qWaitFor keeps processing events while it polls, for up to 60000 ms, and returns false on
    // timeout so the caller's ASSERT_TRUE ends the test.
    return QTest::qWaitFor([&] { return !rig.control<QLabel>(label)->isVisible(); }, 60000);
}

TEST(OptionTabsWindow, LogoButtonsSendAndReadBack) {
    OptionWindowRig rig(ModelKR35H);
    rig.printer.setMitMode(true);
    rig.window->open();
    rig.showTab("tsCliche");
    QTemporaryDir dir;
    BmpDrawing drawing;
    drawing.width = 200;
    drawing.height = 30;
    // The upper-case ".BMP" name is still accepted by the send.
    const QString picture = dir.filePath(QStringLiteral("logo.BMP"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(makeBmp(drawing));
    file.close();

    // choose sets the path the next file dialog will return, so no real dialog appears.
    rig.messages.choose(picture);
    rig.click("btEnviarLogotipo");
    ASSERT_TRUE(settled(rig, "lbAguardeLogotipo"));
    EXPECT_EQ(rig.printer.registerText(146), "1");
    EXPECT_EQ(rig.messages.notices(), QStringList{QStringLiteral("Logotipo enviado!")});
    EXPECT_EQ(rig.messages.dialogs().back().title, QStringLiteral("Logotipo"));
    EXPECT_EQ(rig.messages.dialogs().back().filter, QStringLiteral("Arquivo de logotipo (*.bmp)"));

    const QString back = dir.filePath(QStringLiteral("back.bmp"));
    // For the read, the chosen path is where the window writes the logo it receives.
    rig.messages.choose(back);
    rig.click("btLerLogotipo");
    ASSERT_TRUE(settled(rig, "lbAguardeLogotipo"));
    EXPECT_EQ(rig.messages.dialogs().back().title, QStringLiteral("Salvar Logotipo"));
    EXPECT_EQ(rig.messages.notices().last(), QStringLiteral("Logotipo recebido!"));
    // The saved image must have the 200 by 30 size that was sent, which shows the bitmap made the
    // round trip through the simulator.
    EXPECT_EQ(QImage(back).size(), QSize(200, 30));
    EXPECT_TRUE(rig.control<QPushButton>("btEnviarLogotipo")->isEnabled());

    rig.showTab("tsConfig1");
    rig.control<QLineEdit>("meNumBmpPromo")->setText(QStringLiteral("3"));
    rig.messages.choose(picture);
    rig.click("btEnviarBmp");
    ASSERT_TRUE(settled(rig, "lbAguardeBmp"));
    bool stored = false;
    // The simulator's state is read inside update, and the result is copied out to stored.
    rig.printer.update(
        [&](sim::SimState& state) { stored = state.promotionalBitmaps().contains(3); });
    EXPECT_TRUE(stored);
    EXPECT_TRUE(rig.messages.errors().isEmpty()) << rig.messages.errors().join('|').toStdString();

    rig.click("btAjudaLogotipo");
    EXPECT_EQ(rig.messages.shown().back().title, QStringLiteral("LOGOTIPO (.BMP)"));
}

TEST(OptionTabsWindow, LogoNeedsMitAndAPicture) {
    OptionWindowRig rig(ModelKR35H);
    rig.window->open();
    // Without MIT the window refuses before asking for a file, so the dialog list stays empty.
    rig.click("btEnviarLogotipo");
    EXPECT_EQ(rig.messages.errors(), QStringList{QStringLiteral("Coloque a impressora em MIT!")});
    EXPECT_TRUE(rig.messages.dialogs().empty());

    rig.printer.setMitMode(true);
    rig.messages.clear();
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("logo.txt"));
    // The file is created empty and carries a ".txt" name.
    QFile(text).open(QIODevice::WriteOnly);
    rig.messages.choose(text);
    rig.click("btEnviarLogotipo");
    EXPECT_EQ(rig.messages.errors(), QStringList{QStringLiteral("Arquivo não é do tipo BMP!")});
    // Register 146 read "1" after a successful send in the previous test and stays "0" here, so
    // nothing reached the printer.
    EXPECT_EQ(rig.printer.registerText(146), "0");
}

}  // namespace
}  // namespace toolkr::testing
