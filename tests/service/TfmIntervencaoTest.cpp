/*
 * Tests the technical intervention window TfmIntervencao. It covers captions and defaults, padding
 * of the ECF number, the clearing mask built from the check boxes, the rule that every operation
 * needs a clock adjustment in the same showing, behaviour with no printer, and reading the printer
 * clock in the background. The window gets its clock labels and tick through a ClockDisplay and
 * reaches the main window through InterventionHooks. The fixture replaces both with fakes that
 * record the labels, the tick count, the status lines, and how often screens were cleared, MFD
 * registration was opened, and the window was hidden.
 */
#include "ServiceFixture.h"

#include "platform/SettingsStore.h"
#include "service/TfmIntervencao.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "ui/ClockDisplay.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace toolkr::testing {
namespace {

// ticking counts enables minus disables, so it reads 1 while the window shows and 0 once paired
// calls have ended.
class FakeClockDisplay final : public ClockDisplay {
  public:
    void addClockLabels(QLabel* pc, QLabel* printer, QLabel* difference) override {
        labels = {pc, printer, difference};
    }
    void enableClockTick() override { ++ticking; }
    void disableClockTick() override { --ticking; }
    std::vector<QLabel*> labels;
    int ticking = 0;
};

// The display, the flag and the counters are declared before the window, so they exist when the
// window is built with hooks that capture this.
class InterventionWindow : public ::testing::Test {
  protected:
    InterventionWindow()
        : printer(ModelKR35H, clock),
          opener(printer, "COM1"),
          session(clock, messages, settings, opener),
          window(session, main, display, hooks()) {
        main.show();
        printer.setMitMode(true);
        EXPECT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        session.printer.link.printer().setConnected(true);
        session.printer.link.printer().update([](PrinterInfo& info) {
            info.serialNumber = "KV000000000000000001";
            info.firmwareText = "01.00.00";
        });
    }
    ~InterventionWindow() override { session.printer.link.ClosePort(); }

    // Each hook writes into a fixture field. daylightSaving is read when the hook is called, not
    // when it is built.
    InterventionHooks hooks() {
        InterventionHooks h;
        h.daylightSaving = [this] { return daylightSaving; };
        h.showStatusLine = [this](const QString& text) { statusLines << text; };
        h.clearDataScreens = [this] { ++screensCleared; };
        h.openMfdRegistration = [this] { ++mfdOpened; };
        h.hidden = [this] { ++hidden; };
        return h;
    }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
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
    // Picks out the 10-byte frames with 'M' and 201 after the first byte. Dropping 3 leading bytes
    // and 1 trailing byte leaves the six mask characters, such as "ZZZZZZ".
    std::vector<std::string> maskSent() const {
        std::vector<std::string> masks;
        for (const auto& frame : printer.receivedFrames()) {
            if (frame.size() == 10 && frame[1] == 'M' && frame[2] == 201) {
                masks.emplace_back(frame.begin() + 3, frame.end() - 1);
            }
        }
        return masks;
    }

    PcClock clock;
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    Session session;
    QWidget main;
    FakeClockDisplay display;
    bool daylightSaving = false;
    QStringList statusLines;
    int screensCleared = 0;
    int mfdOpened = 0;
    int hidden = 0;
    TfmIntervencao window;
};

TEST_F(InterventionWindow, ControlsCarryTheirNamesAndCaptions) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Intervenção Técnica"));
    const struct {
        const char* name;
        const char* caption;
        bool checked;
    } boxes[] = {
        {"cbLimparAliq", "Limpar Alíquotas", true},
        {"cbLimparCliche", "Limpar Clichê", true},
        {"cbLimparCNFNV", "Limpar CNFNV", true},
        {"cbLimparRG", "Limpar Relatórios Ger.", true},
        {"cbLimparNumECF", "Limpar Número do ECF", true},
        {"cbLimparFP", "Limpar Formas de Pag.", true},
        {"cbTodos", "Limpar todos", false},
    };
    for (const auto& c : boxes) {
        // The captions are pinned exactly, padding spaces included. Every box but cbTodos starts
        // checked.
        EXPECT_EQ(control<QCheckBox>(c.name)->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(control<QCheckBox>(c.name)->isChecked(), c.checked) << c.name;
    }
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {
        {"btAjusteRelogio", "Aj. Relógio"}, {"btNumECF", "  Enviar    "},
        {"btLimparConf", "Limpar Config."}, {"btCadastroMFD", "Cadastro MFD"},
        {"btSair", "   Sair        "},
    };
    for (const auto& c : buttons) {
        EXPECT_EQ(control<QPushButton>(c.name)->text(), QString::fromUtf8(c.caption)) << c.name;
    }
    // Before the first showing, cbTodos and the MFD button are hidden and the ECF number is "001".
    EXPECT_TRUE(control("cbTodos")->isHidden());
    EXPECT_TRUE(control("btCadastroMFD")->isHidden());
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), QStringLiteral("001"));
    EXPECT_EQ(control<QLabel>("lbHoraPC")->parentWidget()->objectName(),
              QStringLiteral("PanelRelPC"));
    // The window hands over the PC, printer and difference labels in that order when it is built,
    // before any showing.
    EXPECT_EQ(display.labels,
              (std::vector<QLabel*>{control<QLabel>("lbHoraPC"), control<QLabel>("lbHoraImpr"),
                                    control<QLabel>("lbDiferenca")}));
}

TEST_F(InterventionWindow, EcfNumberIsPaddedAndNeverZero) {
    const struct {
        const char* typed;
        const char* left;
    } cases[] = {{"000", "001"}, {"7", "007"}, {"42", "042"}, {"", "001"}, {"123", "123"}};
    auto* field = control<QLineEdit>("meNumECF");
    // The cases run in sequence on one field. The number is padded to three digits, and zero or
    // empty becomes "001", so "7" becomes "007".
    for (const auto& c : cases) {
        field->setText(QString::fromLatin1(c.typed));
        emit field->editingFinished();
        EXPECT_EQ(field->text(), QString::fromLatin1(c.left)) << c.typed;
    }
}

TEST_F(InterventionWindow, ClearingMaskFollowsTheBoxes) {
    // Only cbLimparAliq and cbLimparRG stay checked, which gives "XXZXXZ". Checking cbTodos gives
    // all Z regardless of the other boxes.
    for (const char* name : {"cbLimparCliche", "cbLimparCNFNV", "cbLimparNumECF", "cbLimparFP"}) {
        control<QCheckBox>(name)->setChecked(false);
    }
    EXPECT_EQ(window.clearMaskFromBoxes(), "XXZXXZ");
    control<QCheckBox>("cbTodos")->setChecked(true);
    EXPECT_EQ(window.clearMaskFromBoxes(), "ZZZZZZ");
}

// Every operation but the adjustment needs an adjustment in the same showing.
TEST_F(InterventionWindow, OperationsNeedTheClockAdjustedDuringThisShowing) {
    showAndWait();
    EXPECT_FALSE(control("btCadastroMFD")->isHidden());  // the printer is in MIT
    // Before any adjustment, each operation gives the same single error and sends no mask frame.
    for (const char* button : {"btNumECF", "btLimparConf", "btCadastroMFD"}) {
        messages.clear();
        click(button);
        EXPECT_EQ(messages.errors(), QStringList{"Efetue um ajuste do relógio primeiro!"})
            << button;
    }
    EXPECT_TRUE(maskSent().empty());

    click("btAjusteRelogio");
    EXPECT_TRUE(window.clockAdjusted());
    EXPECT_EQ(messages.notices().last(), QStringLiteral("Ajuste do relógio realizado!"));

    messages.clear();
    control<QLineEdit>("meNumECF")->setText("7");
    // Sending number 7 beeps once, stores "007" in register 107, and rebuilds the status line.
    click("btNumECF");
    EXPECT_EQ(messages.notices(), QStringList{"Comando executado!"});
    EXPECT_EQ(messages.beeps(), 1);
    EXPECT_EQ(printer.registerText(107), "007");
    ASSERT_FALSE(statusLines.isEmpty());
    // The firmware version is read again with the number.
    const QString firmware = QString::fromStdString(printer.registerText(83));
    EXPECT_EQ(statusLines.last(), QStringLiteral(" Núm. Série: KV000000000000000001       SB: V.") +
                                      firmware.mid(0, 2) + "." + firmware.mid(2, 2) + "." +
                                      firmware.mid(4, 2) + "       Núm. ECF: 007");

    messages.clear();
    // With cbTodos checked, one all-Z mask is sent, the data screens are cleared once, and the ECF
    // field returns to "001".
    control<QCheckBox>("cbTodos")->setChecked(true);
    click("btLimparConf");
    EXPECT_EQ(maskSent(), std::vector<std::string>{"ZZZZZZ"});
    EXPECT_EQ(messages.notices(), QStringList{"Comando executado!"});
    EXPECT_EQ(screensCleared, 1);
    EXPECT_EQ(control<QLineEdit>("meNumECF")->text(), QStringLiteral("001"));
    // Without -FP the first linked method is 02 again: one method not linked.
    EXPECT_EQ(printer.registerText(133), "01");

    // answer(false) declines the confirmation, so registration opens only on the second click.
    messages.answer(false);
    click("btCadastroMFD");
    EXPECT_EQ(mfdOpened, 0);
    messages.answer(true);
    click("btCadastroMFD");
    EXPECT_EQ(mfdOpened, 1);

    // Hiding calls the hidden hook and drops the adjustment. After the next showing, clearing is
    // refused again, and the mask count stays at one.
    window.hide();
    EXPECT_EQ(hidden, 1);
    showAndWait();
    EXPECT_FALSE(window.clockAdjusted());
    messages.clear();
    click("btLimparConf");
    EXPECT_EQ(messages.errors(), QStringList{"Efetue um ajuste do relógio primeiro!"});
    EXPECT_EQ(maskSent().size(), 1u);
}

TEST_F(InterventionWindow, WithoutAPrinterEveryOperationHidesTheWindow) {
    showAndWait();
    // Disconnected from here on. The window is shown again before each button because every
    // refusal hides it.
    session.printer.link.printer().setConnected(false);
    for (const char* button : {"btAjusteRelogio", "btNumECF", "btLimparConf"}) {
        showAndWait();
        messages.clear();
        click(button);
        EXPECT_EQ(messages.errors(), QStringList{"Não existe impressora!"}) << button;
        EXPECT_FALSE(window.isVisible()) << button;
    }
}

TEST_F(InterventionWindow, OutsideMitThereIsNoMfdRegistration) {
    // Outside MIT the MFD button stays hidden even after showing.
    printer.setMitMode(false);
    showAndWait();
    EXPECT_TRUE(control("btCadastroMFD")->isHidden());
}

// A silent printer keeps the window busy (and disabled) through four clock readings, then
// shows "----"; the main window's tick runs while the window shows.
TEST_F(InterventionWindow, ASilentPrinterIsReadOffTheWindowThread) {
    printer.setSilent(true);
    // Showing starts the tick at once and leaves the window busy and disabled, with "----" in the
    // printer label while the reading goes on.
    window.show();
    EXPECT_EQ(display.ticking, 1);
    EXPECT_TRUE(window.busy());
    EXPECT_FALSE(window.isEnabled());
    EXPECT_EQ(control<QLabel>("lbHoraImpr")->text(), QStringLiteral("----"));
    ASSERT_TRUE(idle());
    EXPECT_TRUE(window.isEnabled());
    // A silent printer gives no reading, so the kept clock stays at 0 days.
    EXPECT_EQ(session.printer.printerClock().days, 0);
    window.hide();
    EXPECT_EQ(display.ticking, 0);
}

TEST_F(InterventionWindow, AReadClockIsKeptForTheTick) {
    // With the printer clock 200 seconds behind, the reading kept in the session has more than one
    // day in its days value.
    printer.update([](sim::SimState& state) { state.setClockOffset(std::chrono::seconds(-200)); });
    showAndWait();
    const double days = session.printer.printerClock().days;
    EXPECT_GT(days, 1.0);
}

}  // namespace
}  // namespace toolkr::testing
