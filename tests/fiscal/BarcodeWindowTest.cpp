/*
 * These tests drive the barcode window through its controls, over a session whose port opens to a
 * simulated printer. The fixture opens COM1 and marks the printer as an identified KR-35H, so the
 * window sees a ready printer. Tests find controls by object name, or a symbology's radio button
 * by its caption, then click or set values. They check the message boxes recorded, the frames the
 * printer received, and which controls are enabled.
 */
#include "fiscal/TfmBarcode.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace toolkr::testing::barcode_window_test {
namespace {

class BarcodeWindow : public ::testing::Test {
  protected:
    // The opener binds "COM1" to the simulated printer, so the session's OpenPort reaches it. The
    // members are built in declaration order, so simulated, opener and session exist before the
    // window that takes the session.
    BarcodeWindow() : opener(simulated, "COM1"), session(clock, messages, settings, opener) {}

    void SetUp() override {
        // 0 is the success result here; the fixture stops if the port does not open.
        ASSERT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        setPrinter(ModelKR35H, 10400);
    }
    // Writes the shared printer info directly, so a test can change model and firmware without a
    // detection.
    void setPrinter(int model, int firmware) {
        session.printer.link.printer().update([&](PrinterInfo& info) {
            info.model = model;
            info.firmwareVersion = firmware;
            info.identified = true;
        });
    }
    template <typename T>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Finds a symbology's button by its visible caption. An unknown caption fails the test and
    // returns nullptr.
    QRadioButton* symbology(const char* caption) {
        for (QRadioButton* radio : window.findChildren<QRadioButton*>()) {
            if (radio->text() == QLatin1String(caption)) {
                return radio;
            }
        }
        ADD_FAILURE() << caption;
        return nullptr;
    }

    ScaledClock clock{20};
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter simulated{ModelKR35H, clock};
    sim::SimPortOpener opener;
    Session session;
    TfmBarcode window{session};
};

// Each refused string shows exactly one message titled "Erro". No case sends a frame to the
// printer.
TEST_F(BarcodeWindow, RefusedDataShowsItsMessageAndSendsNothing) {
    const struct {
        const char* symbology;
        QString data;
        QString message;
    } cases[] = {
        {"EAN-13", QStringLiteral("78910003155"),
         QStringLiteral("Tamanho deve ser de 12 caracteres!")},
        {"INTERLEAVED 2 OF 5", QStringLiteral("12345"), QStringLiteral("Tamanho deve ser par!")},
        {"CODE 128", QString(), QStringLiteral("String inválida!")},
    };
    window.show();
    for (const auto& c : cases) {
        messages.clear();
        symbology(c.symbology)->click();
        control<QLineEdit>("meString")->setText(c.data);
        control<QPushButton>("btEnviar")->click();
        ASSERT_EQ(messages.shown().size(), 1U) << c.symbology;
        EXPECT_EQ(messages.shown()[0].text, c.message);
        EXPECT_EQ(messages.shown()[0].title, QStringLiteral("Erro"));
    }
    EXPECT_TRUE(simulated.receivedFrames().empty());
}

// Checking vertical pulls 200 down to 80 and caps new values at 80. Unchecking keeps 80 but allows
// up to 200 again, and disables the side text memo.
TEST_F(BarcodeWindow, ChoosingASymbologySetsItsSampleAndVerticalCapsTheHeight) {
    window.show();
    symbology("CODE 128")->click();
    EXPECT_EQ(control<QLineEdit>("meString")->text(), QStringLiteral("abcABC123"));
    symbology("EAN-8")->click();
    EXPECT_EQ(control<QLineEdit>("meString")->text(), QStringLiteral("0000000"));

    auto* height = control<QSpinBox>("edAltura");
    height->setValue(200);
    control<QCheckBox>("cbBarcodeVert")->setChecked(true);
    EXPECT_EQ(height->value(), 80);
    height->setValue(150);
    EXPECT_EQ(height->value(), 80);
    EXPECT_TRUE(control<QPlainTextEdit>("MemoTextoVert")->isEnabled());
    control<QCheckBox>("cbBarcodeVert")->setChecked(false);
    EXPECT_EQ(height->value(), 80);
    height->setValue(250);
    EXPECT_EQ(height->value(), 200);
    EXPECT_FALSE(control<QPlainTextEdit>("MemoTextoVert")->isEnabled());
}

// On the KR2400 and KR11, vertical printing needs firmware 10400; the KR-35H allows it even on
// 10000. Each case is shown again so the window reads the printer info anew.
TEST_F(BarcodeWindow, VerticalPrintingWaitsForFirmware10400OnTheKR11AndKR2400) {
    const struct {
        int model;
        int firmware;
        bool vertical;
    } cases[] = {{ModelKR2400, 10300, false},
                 {ModelKR2400, 10400, true},
                 {ModelKR11, 10300, false},
                 {ModelKR35H, 10000, true}};
    for (const auto& c : cases) {
        setPrinter(c.model, c.firmware);
        window.show();
        EXPECT_EQ(control<QCheckBox>("cbBarcodeVert")->isEnabled(), c.vertical)
            << c.model << " " << c.firmware;
        window.hide();
    }
}

}  // namespace
}  // namespace toolkr::testing::barcode_window_test
