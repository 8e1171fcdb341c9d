/*
 * Drives the MFD registration window TfmCadastroMFD through its named child widgets, against a
 * simulated printer reached over a simulated COM1 port. The fixture puts the printer in MIT mode
 * with a known MFD serial and the "MFD not started" bit set, opens the port, and fills the
 * session's printer info. Each test shows the window or clicks a button, then waits until busy()
 * is false, since the window's printer work finishes later. RecordingMessages captures the errors
 * and notices the window shows and supplies the file path a save or open dialog would return.
 */
#include "ServiceFixture.h"

#include "platform/SettingsStore.h"
#include "service/TfmCadastroMFD.h"
#include "service/UsrFile.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace toolkr::testing {
namespace {

// Members are built in declaration order, so clock, messages and settings exist before the
// printer, port opener and session that take them. The window is built after the session it uses.
class MfdWindow : public ::testing::Test {
  protected:
    MfdWindow()
        : printer(ModelKR35H, clock),
          opener(printer, "COM1"),
          session(clock, messages, settings, opener),
          window(session, main) {
        main.show();
        printer.setMitMode(true);
        printer.update([](sim::SimState& s) {
            s.setMfdSerial("12000000000000000777");
            s.setStatusBit(sim::kStatusMfdNotStarted, true);
        });
        // OpenPort must return 0. The session's printer is then marked connected, with the model,
        // the serial from register 78, and a firmware text, so the window sees a known printer.
        EXPECT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        session.printer.link.printer().setConnected(true);
        session.printer.link.printer().update([this](PrinterInfo& info) {
            info.model = ModelKR35H;
            info.serialNumber = printer.registerText(78);
            info.firmwareText = "01.04.00";
        });
    }
    // Closing the port here leaves no port open between tests.
    ~MfdWindow() override { session.printer.link.ClosePort(); }

    template <typename T = QWidget>
    T* control(const char* name) {
        // Controls are found by object name, and a missing name is reported as a test failure.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
    bool idle() {
        // Waits up to 20000 ms for the window to leave its busy state. It returns false on
        // timeout, which the ASSERT in callers turns into a failure.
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

    PcClock clock;
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    Session session;
    QWidget main;
    TfmCadastroMFD window;
    QTemporaryDir folder;
};

// Title and button caption are checked before the first showing. The typed password then shows
// that showing resets it to eight zeros.
TEST_F(MfdWindow, ShowingReadsThePrinterAndResetsThePassword) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Cadastro MFD"));
    EXPECT_EQ(control<QPushButton>("btGravar")->text(), QStringLiteral("Cadastrar"));
    edit("meSenha")->setText("11111111");
    showAndWait();
    EXPECT_EQ(edit("meNSMFD")->text(), QStringLiteral("12000000000000000777"));
    // The CNPJ field shows the first 18 characters of register 90 and cannot be edited.
    EXPECT_EQ(edit("meCNPJ")->text(), QString::fromStdString(printer.registerText(90)).left(18));
    EXPECT_EQ(edit("meSenha")->text(), QStringLiteral("00000000"));
    EXPECT_TRUE(edit("meCNPJ")->isReadOnly());
    window.hide();

    // When the printer does not answer the serial, both serial fields show twenty zeros.
    printer.update([](sim::SimState& s) { s.setMfdSerialAnswered(false); });
    showAndWait();
    EXPECT_EQ(edit("meNSMFD")->text(), QStringLiteral("00000000000000000000"));
    EXPECT_EQ(edit("meNSImpr")->text(), QStringLiteral("00000000000000000000"));
}

// Only the exact word shows the technician's CPF.
TEST_F(MfdWindow, TheTechniciansCpfShowsForKorvenOnly) {
    showAndWait();
    // Continuing to the next step reaches the field that holds the certificate.
    click("btContinuar1");
    const struct {
        const char* certificate;
        bool shown;
    } cases[] = {{"KORVEN", true}, {"korven", false}, {"KORVEN1", false}, {"", false}};
    for (const auto& c : cases) {
        edit("edNumAtestadoAut")->setText(c.certificate);
        // setText does not emit editingFinished, so it is emitted by hand to run the window's
        // handler. The lowercase word, a word with an extra character, and an empty field all keep
        // the CPF and its label hidden.
        emit edit("edNumAtestadoAut")->editingFinished();
        EXPECT_EQ(edit("meCPFTecnico")->isVisible(), c.shown) << c.certificate;
        EXPECT_EQ(control("LabelCPF")->isVisible(), c.shown) << c.certificate;
    }
}

TEST_F(MfdWindow, SaveImportAndRegister) {
    showAndWait();
    edit("meSenha")->setText("87654321");
    edit("edNumAtestadoAut")->setText("KORVEN");
    emit edit("edNumAtestadoAut")->editingFinished();
    // The CPF ending in 08 fails its check digits, as in the CPF table, so saving stops with an
    // error and no file is written.
    edit("meCPFTecnico")->setText("123.456.789-08");
    edit("meCNPJAut")->setText("06.690.743/9150-50");
    click("btSalvarDados");
    EXPECT_EQ(messages.errors().last(), QStringLiteral("CPF do Técnico inválido!"));
    edit("meCPFTecnico")->setText("123.456.789-09");
    const QString path = folder.filePath("m.cmfd");
    // choose supplies the path the save dialog returns.
    messages.choose(path);
    click("btSalvarDados");
    ASSERT_TRUE(QFile::exists(path)) << messages.errors().join('\n').toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The saved file has the fixed size kUsrFileSize, a 15-byte header, and the technician's CPF
    // at offset 1187.
    EXPECT_EQ(bytes.size(), kUsrFileSize);
    EXPECT_EQ(bytes.left(15), QByteArray("CMFDK35 H      "));
    EXPECT_EQ(bytes.mid(1187, 14), QByteArray("123.456.789-09"));

    // The fields are cleared first so the import visibly brings back the saved password and CPF.
    edit("meSenha")->setText("00000000");
    edit("meCPFTecnico")->setText("000.000.000-00");
    messages.choose(path);
    click("btImportar");
    EXPECT_EQ(edit("meSenha")->text(), QStringLiteral("87654321"));
    EXPECT_EQ(edit("meCPFTecnico")->text(), QStringLiteral("123.456.789-09"));

    // A seven-digit password is refused before recording, and the window stays open. With the
    // eight-digit password, the MFD is registered, the window closes, and the printer's "MFD not
    // started" bit clears.
    edit("meSenha")->setText("1234567");
    click("btGravar");
    EXPECT_EQ(messages.errors().last(), QStringLiteral("Campo Senha Inválido"));
    EXPECT_TRUE(window.isVisible());
    edit("meSenha")->setText("87654321");
    click("btGravar");
    EXPECT_EQ(messages.notices().last(), QStringLiteral("MFD Cadastrada!\r\n"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(printer.statusBit(sim::kStatusMfdNotStarted));
}

}  // namespace
}  // namespace toolkr::testing
