// The readout windows offscreen against the simulated printer: the filter window's boxes and
// filter, the detail-tape window's pages and download, "Interromper", and the fiscal memory
// window's resets and reading.

#include "ReportFixture.h"

#include "platform/SettingsStore.h"
#include "reports/TfmFiltrosMFD.h"
#include "reports/TfmFitaDetalhe.h"
#include "reports/TfmLMF.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/SimRig.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;

// Finds a named child of any type and records a failure naming the object when it is absent; the
// pointer is returned either way.
template <typename T = QWidget>
T* child(QWidget& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Clicks the filter window's `button` as soon as it shows.
void answerFilters(TfmFiltrosMFD& filters, const char* button) {
    // The zero-delay timer runs only once the event loop turns, so it must be armed before the
    // call that shows the window; with `filters` as its context Qt drops the call if the window is
    // destroyed first. A window that does not show within five seconds is reported, and the click
    // is still attempted.
    QTimer::singleShot(0, &filters, [&filters, button] {
        if (!QTest::qWaitFor([&] { return filters.isVisible(); }, 5000)) {
            ADD_FAILURE() << "the filter window did not show";
        }
        child<QPushButton>(filters, button)->click();
    });
}

TEST(FiltrosMFD, BoxesCaptionsAndTheFilter) {
    TfmFiltrosMFD filters;
    EXPECT_EQ(filters.windowTitle(), QStringLiteral("Filtros de Leitura da MFD"));
    const struct {
        int position;
        const char* caption;
        bool checked;
    } boxes[] = {{1, "Redução Z", false},
                 {2, "Leitura X", false},
                 {3, "Cupom Fiscal", true},
                 {4, "CF Bilhete Pass.", true},
                 {5, "Cupom Adicional", false},
                 {6, "CF Cancelamento", true},
                 {7, "CCD", true},
                 {8, "Via Adic. CCD", false},
                 {10, "Reimpr. CCD", false},
                 {11, "Estorno CCD", false},
                 {12, "Cupom Não Fiscal", true},
                 {13, "CNF Cancelamento", true},
                 {14, "Sangria", true},
                 {15, "Suprimento", true},
                 {16, "Estorno pagamento", true},
                 {17, "Relatório Gerencial", true},
                 {18, "Leitura Mem. Fiscal", false}};
    // Box 9 is left out of the table because it stays hidden; the loop checks the object name,
    // caption and default state of each listed position.
    for (const auto& box : boxes) {
        QCheckBox* check = filters.box(box.position);
        EXPECT_EQ(check->objectName(), QStringLiteral("CheckBox%1").arg(box.position));
        EXPECT_EQ(check->text(), QString::fromUtf8(box.caption)) << box.position;
        EXPECT_EQ(check->isChecked(), box.checked) << box.position;
    }
    EXPECT_TRUE(filters.box(9)->isHidden());
    // Character n of the 31-character filter is box n: the defaults check 3, 4, 6, 7 and 12 to 17,
    // giving "0011011", then "0000" for 8 to 11, then six '1's, then zeros to the end.
    EXPECT_EQ(filters.filter(), "0011011000011111100000000000000");
    EXPECT_EQ(child<QPushButton>(filters, "btSair")->text(), QStringLiteral("Cancelar"));

    // Marking all sets positions 1 to 18 except hidden box 9; positions 19 to 31 have no box and
    // stay '0'.
    child<QPushButton>(filters, "btMarcarTodos")->click();
    EXPECT_EQ(filters.filter(), "1111111101111111110000000000000") << "position 9 stays 0";
    child<QPushButton>(filters, "btDesmarcarTodos")->click();
    EXPECT_EQ(filters.filter(), std::string(31, '0'));

    // Only box 12 is checked before both choices; Continuar makes choose() true and Cancelar makes
    // it false, and the cancelled use leaves the boxes as they were.
    filters.box(12)->setChecked(true);
    // Each answerFilters call answers one showing, so it is armed again right before each
    // choose().
    answerFilters(filters, "btContinuar");
    EXPECT_TRUE(filters.choose());
    answerFilters(filters, "btSair");
    EXPECT_FALSE(filters.choose());
    EXPECT_EQ(filters.filter(), "0000000000010000000000000000000") << "kept between uses";
}

// A reports window stand-in, the two readout windows and a simulated printer in process.
class ReadoutWindows : public ::testing::Test {
  protected:
    // The defaults give a KR-35 H with the simulator's own firmware; a non-null firmware string
    // replaces it before the port opens.
    explicit ReadoutWindows(int model = ModelKR35H, const char* firmware = nullptr)
        : simPrinter(model, clock),
          opener(simPrinter, "COM1"),
          session(clock, messages, settings, opener),
          detailTape(session, reportsWindow, filters),
          fiscalMemory(session) {
        if (firmware != nullptr) {
            simPrinter.setFirmware(firmware);
        }
        // The simulator's speed is set to the same 115200 the link opens with below.
        simPrinter.setSpeed(115200);
        simPrinter.setPrintDuration(100ms);
        Link& link = session.printer.link;
        EXPECT_EQ(link.OpenPort("COM1", 115200), 0);
        // The session's printer record is filled in by hand as connected, with the model and a
        // firmware number read back from the simulator's register 83 text; toInt gives 0 if that
        // text is not a number.
        link.printer().setConnected(true);
        link.printer().update([&](PrinterInfo& info) {
            info.model = model;
            info.firmwareVersion = QString::fromStdString(simPrinter.registerText(83)).toInt();
        });
        // The reports window is shown so the tests can see it disabled while a readout window is
        // open and enabled again afterwards.
        reportsWindow.show();
    }
    // The port is closed before the members are destroyed in reverse declaration order.
    ~ReadoutWindows() override { session.printer.link.ClosePort(); }

    // Shows the detail-tape window and waits for its status poll.
    void showDetailTape() {
        // The window counts as ready once it becomes enabled, which is awaited for up to ten
        // seconds.
        detailTape.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return detailTape.isEnabled(); }, 10000));
    }

    // An absent or unreadable file yields "<missing>", so checks that expect content in it fail.
    QByteArray contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Declaration order is construction order: clock, simPrinter, opener, messages and settings
    // come before session, and reportsWindow and filters before detailTape, so each object exists
    // before it is handed to the next.
    ReportClock clock;
    sim::SimPrinter simPrinter;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    Session session;
    QWidget reportsWindow;
    TfmFiltrosMFD filters;
    TfmFitaDetalhe detailTape;
    TfmLMF fiscalMemory;
    // Each test writes its readout files into this temporary directory, which is removed with the
    // fixture.
    QTemporaryDir dir;
};

TEST_F(ReadoutWindows, DetailTapeWindowTextsAndPages) {
    // Titles, tab texts and the default first COO are checked before the window shows; showing it
    // then picks the pages according to the printer's mode.
    EXPECT_EQ(detailTape.windowTitle(), QStringLiteral("Fita Detalhe"));
    auto* pages = child<QTabWidget>(detailTape, "PageControl1");
    EXPECT_EQ(pages->tabText(0), QStringLiteral("    Em Papel    "));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("    Em Arquivo    "));
    EXPECT_EQ(child<QLineEdit>(detailTape, "meCOO_i2")->text(), QStringLiteral("000001"));

    showDetailTape();
    // Without MIT mode the paper tab is hidden and the file tab is current.
    EXPECT_FALSE(pages->isTabVisible(0)) << "the paper page only in MIT";
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_TRUE(child(detailTape, "rbData2")->isEnabled());
    EXPECT_FALSE(reportsWindow.isEnabled()) << "the opener is disabled while it shows";
    child<QPushButton>(detailTape, "btSair")->click();
    EXPECT_TRUE(reportsWindow.isEnabled());

    // After the window closes, MIT mode on the simulator makes the next showing offer the paper
    // tab.
    simPrinter.setMitMode(true);
    showDetailTape();
    EXPECT_TRUE(pages->isTabVisible(0));

    // Choosing "Data" swaps the enabled fields.
    child<QRadioButton>(detailTape, "rbData2")->setChecked(true);
    // With "Data" chosen, the date field and label lbA2b are enabled while the COO field and label
    // lbA2a are disabled.
    EXPECT_TRUE(child(detailTape, "dtpData_i2")->isEnabled());
    EXPECT_FALSE(child(detailTape, "meCOO_i2")->isEnabled());
    EXPECT_TRUE(child(detailTape, "lbA2b")->isEnabled());
    EXPECT_FALSE(child(detailTape, "lbA2a")->isEnabled());
}

TEST_F(ReadoutWindows, DownloadsThroughTheFilterWindow) {
    showDetailTape();
    // The COO bounds are typed short, "3" and "20", and must reach the printer padded to six
    // digits.
    child<QLineEdit>(detailTape, "meCOO_i2")->setText(QStringLiteral("3"));
    child<QLineEdit>(detailTape, "meCOO_f2")->setText(QStringLiteral("20"));
    const QString path = dir.filePath(QStringLiteral("fita.txt"));
    // The recording messages get `path` as the chosen file, and the filter window's Continuar is
    // armed before the click that opens it.
    messages.choose(path);
    answerFilters(filters, "btContinuar");
    QSignalSpy ended(&detailTape, &TfmFitaDetalhe::readoutEnded);
    child<QPushButton>(detailTape, "btContinuar")->click();
    // Continuar and Sair stay disabled during the reading and come back only after readoutEnded,
    // awaited for up to 30 seconds.
    EXPECT_FALSE(child(detailTape, "btContinuar")->isEnabled());
    EXPECT_FALSE(child(detailTape, "btSair")->isEnabled());
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(child(detailTape, "btContinuar")->isEnabled());
    EXPECT_EQ(messages.notices(), QStringList({"Arquivo Recebido!"}));
    ASSERT_EQ(messages.dialogs().size(), 1U);
    EXPECT_EQ(messages.dialogs()[0].title, QStringLiteral("Leitura MFD"));
    // The file holds the first requested COO and nothing past the last one, 20.
    EXPECT_TRUE(contents(path).contains("COO:000003"));
    EXPECT_FALSE(contents(path).contains("COO:000021"));
    // The short COO went padded: "024" from 000003 to 000020 with the window's filter.
    const auto frames = simPrinter.receivedFrames();
    // The read command is picked out of the received frames by its 52-byte length and 'R' as its
    // second byte; the slice from byte 3 holds the 17 characters checked.
    const auto read = std::find_if(frames.begin(), frames.end(), [](const auto& frame) {
        return frame.size() == 52 && frame[1] == 'R';
    });
    ASSERT_NE(read, frames.end());
    EXPECT_EQ(std::string(read->begin() + 3, read->begin() + 20), "02400000300002012");
}

TEST_F(ReadoutWindows, InterromperLeavesNoFile) {
    // The MFD shape in the simulator state is changed before the window shows; the test needs the
    // reading up to COO 51 to still be running when Interromper is clicked.
    simPrinter.update([](sim::SimState& state) { state.mfd().shape() = {256, 2000ms, false}; });
    showDetailTape();
    child<QLineEdit>(detailTape, "meCOO_f2")->setText(QStringLiteral("51"));
    const QString path = dir.filePath(QStringLiteral("fita.txt"));
    messages.choose(path);
    answerFilters(filters, "btContinuar");
    QSignalSpy ended(&detailTape, &TfmFitaDetalhe::readoutEnded);
    child<QPushButton>(detailTape, "btContinuar")->click();
    // Interromper is visible only while a reading runs and hides again once it ends.
    auto* stop = child<QPushButton>(detailTape, "btInterromper");
    EXPECT_TRUE(stop->isVisible());
    stop->click();
    ASSERT_TRUE(ended.wait(60000));
    // An interrupted readout still sends readoutEnded, but leaves no file and no error message.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(messages.errors().isEmpty());
    EXPECT_FALSE(stop->isVisible());
}

TEST_F(ReadoutWindows, FiscalMemoryWindowResetsAndReads) {
    EXPECT_EQ(fiscalMemory.windowTitle(), QStringLiteral("Leitura da Memória Fiscal"));
    // Values set before openFrom show that opening resets them: first CRZ 0001, last 2029,
    // summarized reading off and final date taken from the fixture's fixed clock.
    child<QLineEdit>(fiscalMemory, "meCRZ_i")->setText(QStringLiteral("0007"));
    child<QCheckBox>(fiscalMemory, "cbLeitResumida")->setChecked(true);
    fiscalMemory.openFrom(reportsWindow);
    EXPECT_EQ(child<QLineEdit>(fiscalMemory, "meCRZ_i")->text(), QStringLiteral("0001"));
    EXPECT_EQ(child<QLineEdit>(fiscalMemory, "meCRZ_f")->text(), QStringLiteral("2029"));
    EXPECT_FALSE(child<QCheckBox>(fiscalMemory, "cbLeitResumida")->isChecked());
    EXPECT_EQ(child<QDateEdit>(fiscalMemory, "dtpData_f")->date(), clock.now().date());
    // openFrom also disables the reports window until the fiscal memory window closes.
    EXPECT_FALSE(reportsWindow.isEnabled());

    // File reading writes the memory to `path`; the end callback copies the labels the window
    // reads when the reading finishes.
    child<QCheckBox>(fiscalMemory, "cbLeituraEmArquivo")->setChecked(true);
    const QString path = dir.filePath(QStringLiteral("lmf.txt"));
    messages.choose(path);
    std::optional<MfdLabels> labels;
    fiscalMemory.setOnReadingEnd([&](const MfdLabels& read) { labels = read; });
    QSignalSpy ended(&fiscalMemory, &TfmLMF::readingEnded);
    child<QPushButton>(fiscalMemory, "btContinuar")->click();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(contents(path).contains("CRZ:0003"));
    EXPECT_EQ(messages.notices(), QStringList({"Arquivo Recebido!"}));
    EXPECT_EQ(messages.dialogs().back().title, QStringLiteral("Leitura da Memória Fiscal"));
    ASSERT_TRUE(labels.has_value());
    EXPECT_TRUE(labels->highPointer.has_value()) << "the reports window's pointers are read";
    const auto frames = simPrinter.receivedFrames();
    // The expected frame is written as adjacent literals so no hex escape runs into the digits
    // after it, and its 17 bytes are compared whole against each received frame.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const auto& frame) {
        return std::string(frame.begin(), frame.end()) == std::string(
                                                              "\x1C"
                                                              "F\xE9"
                                                              "1000001002029\x8A",
                                                              17);
    }));
}

// A KR-11 of the first firmware: no date range and no filter window.
class ReadoutWindowsFirstKr11 : public ReadoutWindows {
  protected:
    // Passes the model and firmware text to the base constructor, which sets the firmware before
    // opening the port.
    ReadoutWindowsFirstKr11() : ReadoutWindows(ModelKR11, "010000") {}
};

// No answerFilters is armed here; the download ends with the filter window not visible, and COO
// 000006 reaches the file.
TEST_F(ReadoutWindowsFirstKr11, OffersNeitherDatesNorFilters) {
    showDetailTape();
    EXPECT_FALSE(child(detailTape, "rbData2")->isEnabled());
    const QString path = dir.filePath(QStringLiteral("fita.txt"));
    messages.choose(path);
    child<QLineEdit>(detailTape, "meCOO_i2")->setText(QStringLiteral("000005"));
    child<QLineEdit>(detailTape, "meCOO_f2")->setText(QStringLiteral("000006"));
    QSignalSpy ended(&detailTape, &TfmFitaDetalhe::readoutEnded);
    child<QPushButton>(detailTape, "btContinuar")->click();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_FALSE(filters.isVisible());
    EXPECT_TRUE(contents(path).contains("COO:000006"));
}

}  // namespace
}  // namespace toolkr::testing
