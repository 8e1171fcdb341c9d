/*
 * Drives the four-step user recording window TfmGravaUSR against a simulated printer in MIT mode
 * with the "no user" bit set. It covers panel titles and step navigation, the GT code derived when
 * the CNPJ field is left, limits on the decimal-place fields, read-only serials and the refusal to
 * record without them, saving and importing the user file, stopping at the first failed check, the
 * recording itself, and the state kept in the settings. The fixture follows the MFD window
 * fixture, but also marks the session's printer as identified. Its type() emits editingFinished,
 * so the window's field handlers run as if the user had left the field.
 */
#include "ServiceFixture.h"

#include "platform/SettingsStore.h"
#include "service/TfmGravaUSR.h"
#include "service/UsrFile.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace toolkr::testing {
namespace {

// Members are built in declaration order, so everything the session and window take is built
// before them.
class TaxpayerWindow : public ::testing::Test {
  protected:
    TaxpayerWindow()
        : printer(ModelKR35H, clock),
          opener(printer, "COM1"),
          session(clock, messages, settings, opener),
          window(session, main, [] { return false; }) {
        main.show();
        printer.setMitMode(true);
        printer.setStatusBit(sim::kStatusNoUser, true);
        EXPECT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        session.printer.link.printer().setConnected(true);
        session.printer.link.printer().update([this](PrinterInfo& info) {
            info.model = ModelKR35H;
            info.serialNumber = printer.registerText(78);
            info.firmwareText = "01.04.00";
            info.identified = true;
        });
    }
    ~TaxpayerWindow() override { session.printer.link.ClosePort(); }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    bool idle() {
        return QTest::qWaitFor([this] { return !window.busy(); }, 20000);
    }
    void showAndWait() {
        window.show();
        ASSERT_TRUE(idle());
    }
    void click(const char* button) {
        control<QPushButton>(button)->click();
        ASSERT_TRUE(idle());
    }
    // setText alone does not emit editingFinished, so both are done here to run the window's
    // checks for that field.
    void type(const char* name, const QString& text) {
        edit(name)->setText(text);
        emit edit(name)->editingFinished();
    }
    // A form that passes every check.
    void fillValid() {
        // This CNPJ has the GT code "HJBCGADFIE" and passes the Normal check. The CPF ending in 09
        // and the second CNPJ also pass their checks.
        type("meCNPJ", "11.222.333/0001-81");
        type("edIE", "ISENTO");
        type("edIM", "123");
        type("meSenha", "12345678");
        type("meCPFRespUsuario", "123.456.789-09");
        type("meCNPJAut", "06.690.743/9150-50");
        type("meCNPJEmit", "11.222.333/0001-81");
        type("meValorNF", "001.234,56");
    }

    PcClock clock;
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    Session session;
    QWidget main;
    TfmGravaUSR window;
    QTemporaryDir folder;
};

TEST_F(TaxpayerWindow, StepsCarryTheirTitlesAndMoveBackAndForth) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Gravação do Usuário"));
    const struct {
        const char* panel;
        const char* title;
        const char* step;
    } panels[] = {
        {"PanelGravaUSR", "Gravação do Usuário na Impressora", "Passo 1/4"},
        {"PanelUsuario", "Dados do Usuário da Impressora", "Passo 2/4"},
        {"PanelAutorizada", "Dados da Autorizada", "Passo 3/4"},
        {"PanelEmitente", "Dados do Emitente da", "Passo 4/4"},
    };
    for (int i = 0; i < 4; ++i) {
        // Labels are searched before the window is shown, since findChildren also finds hidden
        // widgets. Each panel must hold its title and its step text.
        const auto labels = control(panels[i].panel)->findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* label : labels) {
            texts << label->text();
        }
        EXPECT_TRUE(texts.contains(QString::fromUtf8(panels[i].title))) << panels[i].panel;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(panels[i].step))) << panels[i].panel;
    }
    showAndWait();
    // Returns the 1-based number of the only visible panel, or -1 when none or several are
    // visible. For example, only PanelAutorizada visible gives 3.
    const auto visiblePanel = [this, &panels] {
        int shown = 0;
        int which = 0;
        for (int i = 0; i < 4; ++i) {
            if (control(panels[i].panel)->isVisible()) {
                ++shown;
                which = i + 1;
            }
        }
        return shown == 1 ? which : -1;
    };
    EXPECT_EQ(visiblePanel(), 1);
    // The first step has no way back.
    EXPECT_FALSE(control("btVoltar1")->isVisible());
    const struct {
        const char* button;
        int step;
        const char* focus;
    } moves[] = {
        {"btContinuar1", 2, "edRazaoSocialUsuario"}, {"btContinuar2", 3, "edRazaoSocialAut"},
        {"btContinuar3", 4, "edRazaoSocialEmit"},    {"btVoltar4", 3, "edRazaoSocialAut"},
        {"btVoltar3", 2, "edRazaoSocialUsuario"},    {"btVoltar2", 1, "meCNPJ"},
    };
    // The moves go forward to step 4, then back to step 1. After each move, exactly that panel
    // shows, step() agrees, and the step's first field holds the focus. activateWindow is needed
    // for focusWidget to report it.
    for (const auto& m : moves) {
        click(m.button);
        EXPECT_EQ(visiblePanel(), m.step) << m.button;
        EXPECT_EQ(window.step(), m.step);
        window.activateWindow();
        EXPECT_EQ(window.focusWidget(), control(m.focus)) << m.button;
    }
    click("btContinuar1");
    // The model field is filled from the session's printer info, which names ModelKR35H.
    EXPECT_EQ(edit("edModeloImpr")->text(), QStringLiteral("KR-35 H"));
}

TEST_F(TaxpayerWindow, LeavingTheCnpjDerivesTheGtCode) {
    showAndWait();
    // Leaving the CNPJ field derives the GT code and keeps IE enabled.
    type("meCNPJ", "11.222.333/0001-81");
    EXPECT_EQ(edit("meCodGT")->text(), QStringLiteral("HJBCGADFIE"));
    EXPECT_TRUE(edit("edIE")->isEnabled());
    // The all-ones CNPJ fills IE and IM with twenty '1' characters and locks both.
    type("meCNPJ", "11.111.111/1111-11");
    EXPECT_EQ(edit("edIE")->text(), QStringLiteral("11111111111111111111"));
    EXPECT_EQ(edit("edIM")->text(), QStringLiteral("11111111111111111111"));
    EXPECT_FALSE(edit("edIE")->isEnabled());
    EXPECT_FALSE(edit("edIM")->isEnabled());
    const QString code = edit("meCodGT")->text();
    // All zeros leave the previous code in place and unlock IE again.
    type("meCNPJ", "00.000.000/0000-00");
    EXPECT_EQ(edit("meCodGT")->text(), code);  // zeros derive nothing
    EXPECT_TRUE(edit("edIE")->isEnabled());
}

TEST_F(TaxpayerWindow, DecimalsOutsideTheirRangeAreReplaced) {
    const struct {
        const char* values;
        const char* quantities;
        const char* valuesLeft;
        const char* quantitiesLeft;
    } cases[] = {
        {"3", "4", "3", "4"}, {"4", "5", "2", "3"}, {"", "1", "2", "3"}, {"2", "2", "2", "2"}};
    // The cases run in sequence on the same two fields. Values keep 2 and 3 but turn 4 or empty
    // into 2. Quantities keep 2, 3 and 4 but turn 1 or 5 into 3. For example, "4" and "5" become
    // "2" and "3".
    for (const auto& c : cases) {
        type("meNCasasValores", c.values);
        type("meNCasasQtdes", c.quantities);
        EXPECT_EQ(edit("meNCasasValores")->text(), QString::fromLatin1(c.valuesLeft));
        EXPECT_EQ(edit("meNCasasQtdes")->text(), QString::fromLatin1(c.quantitiesLeft));
    }
}

TEST_F(TaxpayerWindow, ThePrintersSerialsAreReadOnlyAndWithoutThemNothingIsRecorded) {
    showAndWait();
    EXPECT_FALSE(window.manualEntry());
    // The expected serial is read from the simulated state itself.
    std::string serial;
    printer.update([&serial](sim::SimState& s) { serial = s.mfdSerial(); });
    EXPECT_EQ(edit("meNSMFD")->text(), QString::fromStdString(serial));
    EXPECT_EQ(edit("meNSMFD")->text().size(), 20);
    EXPECT_TRUE(edit("meNSMFD")->isReadOnly());
    EXPECT_FALSE(control("lbOffline1")->isVisible());
    // Closing and showing again makes the window read the printer once more, this time without a
    // serial answer.
    window.close();

    printer.update([](sim::SimState& s) { s.setMfdSerialAnswered(false); });
    showAndWait();
    // Without the serial, the window switches to manual entry and shows the offline label.
    // Recording is still refused with an error, and the window stays open.
    EXPECT_TRUE(window.manualEntry());
    EXPECT_TRUE(control("lbOffline1")->isVisible());
    EXPECT_FALSE(edit("meNSMFD")->isReadOnly());
    click("btGravar");
    EXPECT_EQ(messages.errors().last(),
              QStringLiteral("Gravação indisponível: a impressora não informou o número de série "
                             "da MFD."));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(TaxpayerWindow, SavedDataImportBackAndAnotherPrintersFileClearsThePassword) {
    showAndWait();
    fillValid();
    const QString path = folder.filePath("u.usr");
    // choose supplies the save dialog's path. A successful save writes kUsrFileSize bytes, shows a
    // notice that mentions "suporte", and opens a further dialog whose file name starts with
    // "NSKV05".
    messages.choose(path);
    click("btSalvarDados");
    ASSERT_TRUE(QFile::exists(path)) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(QFile(path).size(), kUsrFileSize);
    EXPECT_TRUE(messages.notices().last().contains("suporte"));
    ASSERT_FALSE(messages.dialogs().empty());
    EXPECT_TRUE(messages.dialogs().back().fileName.startsWith("NSKV05"));

    // The password is zeroed first so the import visibly restores "12345678" and the invoice
    // value.
    type("meSenha", "00000000");
    messages.choose(path);
    click("btImportar");
    EXPECT_EQ(edit("meSenha")->text(), QStringLiteral("12345678"));
    EXPECT_EQ(edit("meValorNF")->text(), QStringLiteral("001.234,56"));

    // The same file on a printer with another MFD.
    printer.update([](sim::SimState& s) { s.setMfdSerial("12000000000000009999"); });
    window.close();
    showAndWait();
    messages.clear();
    messages.choose(path);
    click("btImportar");
    EXPECT_TRUE(messages.notices().join('\n').contains("O número de série da MFD não"));
    EXPECT_EQ(edit("meSenha")->text(), QStringLiteral("00000000"));
    EXPECT_EQ(edit("meNSMFD")->text(), QStringLiteral("12000000000000009999"));
}

TEST_F(TaxpayerWindow, SavingStopsAtTheFirstFailedCheck) {
    showAndWait();
    fillValid();
    // Both CNPJs fail, but only the first check reached reports an error. The window moves to step
    // 3, and no save dialog opens.
    type("meCNPJAut", "11.222.333/0001-82");
    type("meCNPJEmit", "11.222.333/0001-82");
    click("btSalvarDados");
    EXPECT_EQ(messages.errors(), QStringList{"CNPJ da Autorizada inválido!"});
    EXPECT_EQ(window.step(), 3);
    EXPECT_TRUE(messages.dialogs().empty());
}

TEST_F(TaxpayerWindow, RecordingClosesWithOk) {
    int closed = 0;
    bool result = false;
    // The handler counts closings and keeps the last result.
    window.setClosedHandler([&](bool ok) {
        ++closed;
        result = ok;
    });
    showAndWait();
    fillValid();
    // A seven-digit password is refused before anything is sent, so the "no user" bit is still
    // set.
    type("meSenha", "1234567");
    click("btGravar");
    EXPECT_EQ(messages.errors().last(), QStringLiteral("Campo Senha Inválido"));
    EXPECT_TRUE(printer.statusBit(sim::kStatusNoUser));  // nothing sent

    // Recording closes the window once with true. It clears the "no user" bit, stores the CNPJ in
    // register 90, and leaves both buttons enabled for the next showing.
    type("meSenha", "12345678");
    click("btGravar");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(result);
    EXPECT_TRUE(window.recorded());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(printer.statusBit(sim::kStatusNoUser));
    EXPECT_EQ(printer.registerText(90), "11.222.333/0001-81");
    EXPECT_TRUE(messages.notices().last().startsWith("Usuário gravado!"));
    EXPECT_TRUE(control("btGravar")->isEnabled());
    EXPECT_TRUE(control("btSair")->isEnabled());

    showAndWait();
    // Leaving with Sair closes a second time, this time with false.
    click("btSair");
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(result);
}

TEST_F(TaxpayerWindow, TheStateIsKeptInTheSettings) {
    // Works without showing the window. The 27-entry state list stays disabled until transport
    // mode is checked. Choosing index 18, "RJ", stores 18 under "Estado".
    auto* transport = control<QCheckBox>("cbModoTransporte");
    auto* states = control<QComboBox>("comboUF");
    EXPECT_EQ(states->count(), 27);
    EXPECT_FALSE(states->isEnabled());
    transport->setChecked(true);
    EXPECT_TRUE(states->isEnabled());
    states->setCurrentIndex(18);
    EXPECT_EQ(states->currentText(), QStringLiteral("RJ"));
    EXPECT_EQ(settings.readInt("Estado"), 18);
}

}  // namespace
}  // namespace toolkr::testing
