/*
 * Runs the whole TfmPrgLote window against a simulated KR35H whose state persists between
 * commands, so each send can be checked by the read that follows. The fixture opens the port and
 * marks the printer connected, then builds the session and the window over it. Helpers find
 * widgets by object name, click buttons, type into line edits, and read grid cells by row number
 * counted from 1.
 */
#include "config/TfmPrgLote.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// The window against the simulated printer: what it sends is what the next read shows.
class PrgLoteSimWindow : public ::testing::Test {
  protected:
    PrgLoteSimWindow() {
        // Unlike the option rigs, no model or identification is recorded here; only the connected
        // flag is set.
        EXPECT_EQ(session.printer.link.OpenPort("COM3", 9600), 0)
            << session.printer.link.lastOpenError();
        session.printer.link.printer().setConnected(true);
    }
    ~PrgLoteSimWindow() override { session.printer.link.ClosePort(); }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    void type(const char* name, const QString& text) { control<QLineEdit>(name)->setText(text); }
    QString cell(const char* grid, int row, int column) {
        const QTableWidgetItem* item = control<QTableWidget>(grid)->item(row - 1, column);
        return item != nullptr ? item->text() : QStringLiteral("<none>");
    }

    sim::SimPrinter printer{ModelKR35H};
    sim::SimPortOpener opener{printer, "COM3"};
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    QWidget mainWindow;
    TfmPrgLote window{session, &mainWindow};
};

TEST_F(PrgLoteSimWindow, ReadAllShowsThePrintersTables) {
    click("btLerTodos");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // These values come from the simulator's own default tables, and one beep covers the whole
    // read-all.
    EXPECT_EQ(cell("sgAliquotas", 1, 1), "18,00%");
    EXPECT_EQ(cell("sgAliquotas", 5, 1), "05,00%");
    EXPECT_EQ(cell("sgAliquotas", 5, 2), "    S");
    EXPECT_EQ(cell("sgAliquotas", 6, 1), "//,//%");
    EXPECT_EQ(cell("sgFP", 2, 1), "Cheque");
    EXPECT_EQ(cell("sgFP", 2, 2), "    N");
    EXPECT_EQ(cell("sgFP", 3, 2), "    V");
    EXPECT_EQ(control<QLineEdit>("mePrimFPVinc")->text(), "03");
    EXPECT_EQ(cell("sgRG", 1, 1), "Gerencial X    ");
    EXPECT_EQ(cell("sgCNFNV", 2, 1), "Suprimento     ");
    EXPECT_EQ(messages.beeps(), 1);
}

// "Ler Todos Impr." against a printer that went silent: the window thread goes on serving
// events while the tables are read, the window says what it waits for, and the silence costs
// one message, not one per table.
TEST_F(PrgLoteSimWindow, ReadAllOnASilentPrinterStaysAliveAndTellsOnce) {
    printer.powerOff();
    QString titleWhileReading;
    // The timer fires only if the window keeps processing events while the click is being handled,
    // so an empty title would mean the window was blocked.
    QTimer::singleShot(50, [&] { titleWhileReading = window.windowTitle(); });
    click("btLerTodos");
    EXPECT_TRUE(titleWhileReading.endsWith(QStringLiteral(" - Lendo tabela")))
        << titleWhileReading.toStdString();
    // Every table fails, yet only one error is recorded, the button is enabled again and nothing
    // beeps.
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Erro ao ler programação da IF!")});
    EXPECT_TRUE(control<QPushButton>("btLerTodos")->isEnabled());
    EXPECT_EQ(messages.beeps(), 0);
}

TEST_F(PrgLoteSimWindow, EachTabProgramsAnEntryAndShowsItReadBack) {
    printer.setMitMode(true);  // the payment tab first links from 02 on, a MIT-only command

    type("meNumAliq", "06");
    type("meAliq", "1250");
    control<QCheckBox>("cbVincISS")->setChecked(true);
    // Rate "1250" becomes "12,50%", and the checked ISS box becomes "    S" in the type column.
    click("btEviarAliqImpr");
    EXPECT_EQ(cell("sgAliquotas", 6, 1), "12,50%");
    EXPECT_EQ(cell("sgAliquotas", 6, 2), "    S");

    type("meNumFP", "07");
    type("meDescFP", QStringLiteral("Vale Refeição"));
    click("btAdicionaFP");
    EXPECT_EQ(cell("sgFP", 7, 1), QStringLiteral("Vale Refeição"));
    // Adding a method changes where the linked methods begin, and the grid marks row 2 onward as
    // linked.
    EXPECT_EQ(control<QLineEdit>("mePrimFPVinc")->text(), "02");
    EXPECT_EQ(cell("sgFP", 2, 2), "    V");

    type("meNumRG", "03");
    type("meDescRG", "Caixa");
    click("btEnviarRG");
    EXPECT_EQ(cell("sgRG", 3, 1), "Caixa          ");

    type("meNumCNFNV", "05");
    type("meDescCNFNV", "Recarga");
    click("btEnviarCNFNV");
    EXPECT_EQ(cell("sgCNFNV", 5, 1), "Recarga        ");

    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // One beep for each of the four send buttons.
    EXPECT_EQ(messages.beeps(), 4);
}

TEST_F(PrgLoteSimWindow, FirstLinkedMethodWithTheSwitch) {
    // The fp option unlocks the first-linked field, which stays disabled without it.
    session.options.fp = true;
    printer.setMitMode(true);
    window.open();
    type("mePrimFPVinc", "05");
    click("btEnviarPrimFPVinc");
    EXPECT_EQ(control<QLineEdit>("mePrimFPVinc")->text(), "05");
    // Sending 05 marks rows up to 4 as unlinked ("N") and rows from 5 on as linked ("V").
    EXPECT_EQ(cell("sgFP", 4, 2), "    N");
    EXPECT_EQ(cell("sgFP", 5, 2), "    V");
    window.hide();
}

TEST_F(PrgLoteSimWindow, RefusedDuplicateKeepsTheGrid) {
    click("btLerRG");
    type("meNumRG", "05");
    // "Gerencial X" already names slot 1, so the simulator refuses the duplicate.
    type("meDescRG", "Gerencial X");
    click("btEnviarRG");
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(QStringLiteral("Descrição do RG já utilizada")));
    EXPECT_EQ(cell("sgRG", 5, 1), "               ");
    EXPECT_TRUE(control<QLineEdit>("meDescRG")->text().isEmpty());
    // The two beeps are the earlier read and the refused send; the description is cleared even
    // though nothing was stored.
    EXPECT_EQ(messages.beeps(), 2);
}

}  // namespace
}  // namespace toolkr::testing
