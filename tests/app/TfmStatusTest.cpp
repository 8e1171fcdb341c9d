/*
 * Tests the fiscal status window `TfmStatus` against a scripted printer on a pseudo-terminal.
 * `showFor` disables the given main window and starts the reading on a worker thread. The window
 * then lights lamps from the status answer and fills the date, CNPJ, IE and IM labels from
 * registers. Closing, by Sair or the title bar, enables the main window again. Every test waits
 * for the reading to end through `readingShown` before it inspects the lamps or labels.
 */
#include "app/CircleLamp.h"
#include "app/TfmStatus.h"
#include "detection/StatusReading.h"
#include "link/PrinterState.h"
#include "support/FiscalPrinter.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// The two lamp colours the tests accept: silver for off and green for on.
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGreen(0x00, 0xFF, 0x00);

class StatusWindow : public ::testing::Test {
  protected:
    StatusWindow() {
        // Fixes model KR35L and the answers to registers 075, 090, 091 and 092. The last three
        // carry a few trailing letters beyond what the labels are expected to show, so the tests
        // prove the cut.
        pty.link.printer().update([](PrinterInfo& info) { info.model = ModelKR35L; });
        pty.printer.setRegister("075", "05122026143005");
        pty.printer.setRegister("090", "12.345.678/0001-90ABC");
        pty.printer.setRegister("091", "ISENTO              DEF");
        pty.printer.setRegister("092", "98765432109876543210GHI");
        // The main window is shown at (120, 80) so the status window's placement can be checked
        // against it.
        main.resize(300, 200);
        main.move(120, 80);
        main.show();
    }

    template <typename T = QWidget>
    T* child(const char* name) const {
        // A missing child is recorded as a failure and nullptr is returned.
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    CircleLamp* lamp(std::size_t index) const {
        // Lamp `index` is looked up by the name `kStatusLamps` gives it, so the table order
        // decides which widget each index means.
        return child<CircleLamp>(std::string(kStatusLamps[index].name).c_str());
    }
    // The names of the green lamps; every other lamp must be silver.
    QStringList greenLamps() const {
        QStringList green;
        for (std::size_t i = 0; i < kStatusLamps.size(); ++i) {
            const QColor colour = lamp(i)->color();
            // Any colour other than silver or green fails, so a lamp left in a third state cannot
            // pass unnoticed.
            EXPECT_TRUE(colour == kSilver || colour == kGreen) << kStatusLamps[i].name;
            if (colour == kGreen) {
                green << lamp(i)->objectName();
            }
        }
        return green;
    }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }

    // The reading runs on a worker: true once it has ended and been shown.
    bool readingShown() {
        auto* leave = child<QPushButton>("btSair");
        // `qWaitFor` keeps running events for up to 10 s; the reading counts as shown once
        // `reading()` is false and Sair is enabled again.
        return QTest::qWaitFor([&] { return !window.reading() && leave->isEnabled(); }, 10000);
    }
    void open() {
        window.showFor(&main);
        EXPECT_TRUE(readingShown());
    }

    // Declaration order matters: `window` takes `pty.link`, so `pty` and `main` are constructed
    // before it, and `window` is destroyed first.
    PrinterOnPty pty;
    QWidget main;
    TfmStatus window{pty.link};
};

TEST_F(StatusWindow, FormCarriesTheLampsAndTheirLabels) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Status Fiscais"));
    for (std::size_t i = 0; i < kStatusLamps.size(); ++i) {
        // The label beside lamp i is named Label(i+1), except the cabinet lamp, whose label is
        // lbGabinete.
        const std::string labelName =
            i == kCabinetLamp ? std::string("lbGabinete") : "Label" + std::to_string(i + 1);
        EXPECT_EQ(label(labelName.c_str()), statusLampLabel(kStatusLamps[i])) << labelName;
        EXPECT_EQ(lamp(i)->color(), kSilver);
    }
    EXPECT_EQ(label("Label21"), QStringLiteral("Data do último registro na MF: "));
    EXPECT_EQ(label("Label22"), QStringLiteral("CNPJ:"));
    EXPECT_EQ(label("Label23"), QStringLiteral("IE:"));
    EXPECT_EQ(label("Label24"), QStringLiteral("IM:"));
    EXPECT_EQ(child<QPushButton>("btSair")->text(), QStringLiteral("Sair"));
    EXPECT_EQ(child<QPushButton>("btLerImpr")->text(), QStringLiteral("Ler Impr."));
    EXPECT_TRUE(child("btLerImpr")->isHidden());
    EXPECT_TRUE(child("lbDataUltRegMF")->isHidden());
    for (const char* name : {"lbCNPJ", "lbIE", "lbIM"}) {
        EXPECT_TRUE(label(name).isEmpty()) << name;
    }
}

TEST_F(StatusWindow, ShowsTheReadingAndDisablesTheMainWindow) {
    // With this status word, Led01 and Led02 must be the only green lamps after the reading.
    pty.printer.setStatus("A0000000000000");
    open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(window.isEnabled());
    // The window opens 10 pixels right of and 30 pixels below the main window's position.
    EXPECT_EQ(window.pos(), main.pos() + QPoint(10, 30));

    EXPECT_EQ(greenLamps(), (QStringList{"Led01", "Led02"}));
    EXPECT_EQ(label("Label1"), QStringLiteral("Em MIT"));
    EXPECT_EQ(label("Label2"), QStringLiteral("MF ausente"));
    EXPECT_FALSE(child("lbDataUltRegMF")->isHidden());
    // Register 075's fourteen digits are laid out as day/month/year and time: 05122026143005
    // becomes 05/12/2026 14:30:05.
    EXPECT_EQ(label("lbDataUltRegMF"), QStringLiteral("05/12/2026 14:30:05"));
    // The labels keep the first 18 characters of the CNPJ and 20 each of IE and IM, so the
    // trailing letters are dropped and IE's padding spaces are kept.
    EXPECT_EQ(label("lbCNPJ"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(label("lbIE"), QStringLiteral("ISENTO              "));
    EXPECT_EQ(label("lbIM"), QStringLiteral("98765432109876543210"));

    child<QPushButton>("btSair")->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(child("lbDataUltRegMF")->isHidden());
}

TEST_F(StatusWindow, ClosingFromTheTitleBarEnablesTheMainWindow) {
    open();
    ASSERT_FALSE(main.isEnabled());
    window.close();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(child("lbDataUltRegMF")->isHidden());
}

TEST_F(StatusWindow, ShowingAgainResetsEveryLampFirst) {
    // An all-F status lights every lamp, so the second reading can show that showing again turns
    // them all silver first.
    pty.printer.setStatus("FFFFFFFFFFFFFF");
    open();
    EXPECT_EQ(greenLamps().size(), kStatusLamps.size());
    child<QPushButton>("btSair")->click();

    // The printer falls silent: nothing is read, so only the reset shows.
    pty.printer.silent = true;
    open();
    EXPECT_TRUE(greenLamps().isEmpty());
    EXPECT_TRUE(child("lbDataUltRegMF")->isHidden());
    // The texts keep what the last reading gave.
    EXPECT_EQ(label("lbCNPJ"), QStringLiteral("12.345.678/0001-90"));
    // A silent printer shows no message to the user.
    EXPECT_TRUE(pty.messages.shown().empty());
    child<QPushButton>("btSair")->click();

    // An answering printer again: only its bits light.
    pty.printer.silent = false;
    pty.printer.setStatus("00000000001000");
    open();
    EXPECT_EQ(greenLamps(), QStringList{"LedGabinete"});
}

TEST_F(StatusWindow, CabinetLampOnlyForModelsWithASensor) {
    const std::pair<int, bool> cases[] = {
        {ModelKR11, false}, {ModelKR2400, false}, {ModelKR11Usb, true}, {ModelOrbe2, true}};
    pty.printer.setStatus("00000000001000");
    for (const auto& [model, shown] : cases) {
        // The init-capture copies the structured binding `model` into the lambda.
        pty.link.printer().update([model = model](PrinterInfo& info) { info.model = model; });
        open();
        EXPECT_EQ(child("LedGabinete")->isVisible(), shown) << model;
        EXPECT_EQ(child("lbGabinete")->isVisible(), shown) << model;
        child<QPushButton>("btSair")->click();
    }
}

TEST_F(StatusWindow, SilentPrinterLeavesTheLampsSilver) {
    pty.printer.silent = true;
    open();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(greenLamps().isEmpty());
    EXPECT_TRUE(child("lbDataUltRegMF")->isHidden());
    EXPECT_TRUE(label("lbCNPJ").isEmpty());
    // The peer saw exactly one frame: a silent printer is not asked again within the same reading.
    EXPECT_EQ(pty.peer.frames().size(), 1u);
}

// A silent printer: the window is up at once and says it is reading; it neither closes
// nor reads again until the reading has ended.
TEST_F(StatusWindow, ReadingRunsOffTheWindowThread) {
    pty.printer.silent = true;
    const QString title = window.windowTitle();
    window.showFor(&main);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.reading());
    // While the reading runs, the window shows a wait cursor and a different title, Sair is
    // disabled, and `close()` returns false.
    EXPECT_EQ(window.cursor().shape(), Qt::WaitCursor);
    EXPECT_NE(window.windowTitle(), title);
    EXPECT_FALSE(child("btSair")->isEnabled());
    EXPECT_FALSE(window.close());
    ASSERT_TRUE(readingShown());
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(StatusWindow, PrinterTextIsShownAsPlainText) {
    pty.printer.setRegister("092", "<b>2026</b>         ");
    open();
    for (const char* name : {"lbDataUltRegMF", "lbCNPJ", "lbIE", "lbIM"}) {
        // Plain text format keeps printer text from being read as markup, so the tags appear
        // literally.
        EXPECT_EQ(child<QLabel>(name)->textFormat(), Qt::PlainText) << name;
    }
    EXPECT_EQ(label("lbIM").trimmed(), QStringLiteral("<b>2026</b>"));
}

TEST_F(StatusWindow, ReadButtonReadsAgain) {
    pty.printer.setStatus("A0000000000000");
    open();
    // The answers change before Ler Impr. is clicked; `click()` still starts a new reading
    // although the button is hidden.
    pty.printer.setStatus("80000000000000");
    pty.printer.setRegister("090", "00.000.000/0000-00");
    child<QPushButton>("btLerImpr")->click();
    ASSERT_TRUE(readingShown());
    EXPECT_EQ(greenLamps(), QStringList{"Led01"});
    EXPECT_EQ(label("lbCNPJ"), QStringLiteral("00.000.000/0000-00"));
}

}  // namespace
}  // namespace toolkr::testing
