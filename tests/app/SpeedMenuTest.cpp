/*
 * Checks the serial speed menu: which speeds `speedOffered` admits for each port type and model,
 * where the popup opens when the speed image is clicked, and what triggering an entry does on a
 * pseudo-terminal link. The `MainWindowTest` fixture's `setConnection` picks port type and model
 * before each menu action. `recordDetector` starts capturing the detector's stop and start events.
 * `PtyPair` reads back whatever bytes the link wrote.
 */
#include "AppFixture.h"

#include "app/SpeedMenu.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "support/PtyPair.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

namespace toolkr::testing {
namespace {

// Walks `kMenuSpeeds` in order and keeps each speed `speedOffered` admits, so the list also fixes
// the expected order; a port type with no offered speed yields an empty list.
QStringList offered(int portType, int model) {
    QStringList speeds;
    for (int speed : kMenuSpeeds) {
        if (speedOffered(speed, portType, model)) {
            speeds << QString::number(speed);
        }
    }
    return speeds;
}

const QStringList kUserSerialSpeeds{"9600", "19200", "38400", "57600", "115200"};
const QStringList kUsbSpeeds{"115200", "230400"};

TEST(SpeedMenuEntries, FollowThePortTypeAndModel) {
    // The model can outweigh the port: a USB model on the user port gets the USB speeds, not the
    // serial ones.
    const struct {
        int portType;
        int model;
        QStringList speeds;
    } cases[] = {
        {PortUser, ModelKR11, kUserSerialSpeeds},
        {PortUser, ModelKR2400, kUserSerialSpeeds},
        {PortUser, ModelKR35H, kUserSerialSpeeds},
        {PortUser, ModelNone, kUserSerialSpeeds},
        {PortUser, ModelKR11Usb, kUsbSpeeds},
        {PortUserUsb, ModelOrbe1, kUsbSpeeds},
        {PortUserUsb, ModelKR11Usb, kUsbSpeeds},
        {PortFiscal, ModelKR11, {"38400"}},
        {PortFiscal, ModelKR11Usb, {"38400"}},
        {PortFiscal, ModelOrbe3, {"38400"}},
        {5, ModelKR11, {}},  // no such port type
    };
    for (const auto& c : cases) {
        EXPECT_EQ(offered(c.portType, c.model), c.speeds)
            << "port type " << c.portType << " model " << c.model;
    }
}

class SpeedMenuTest : public MainWindowTest {
  protected:
    QMenu* menu() { return control<QMenu>("PopupMenu1"); }
    // Finds the menu action whose text is exactly the speed; a missing entry is recorded as a test
    // failure and yields nullptr.
    QAction* entry(const QString& speed) {
        for (QAction* action : menu()->actions()) {
            if (action->text() == speed) {
                return action;
            }
        }
        ADD_FAILURE() << speed.toStdString();
        return nullptr;
    }
};

TEST_F(SpeedMenuTest, SpeedImageOpensTheMenuWithTheOfferedEntries) {
    setConnection(PortUserUsb, ModelKR35L);
    window.show();
    window.ShowLinkState(LampGreen, QString(), false);

    QTest::mouseClick(control("imgSerialSpeed"), Qt::LeftButton);

    ASSERT_TRUE(menu()->isVisible());
    QStringList visible;
    // Speeds not offered may still be actions in the menu, so only the visible ones are collected
    // and compared.
    for (QAction* action : menu()->actions()) {
        if (action->isVisible()) {
            visible << action->text();
        }
    }
    EXPECT_EQ(visible, kUsbSpeeds);
    // The popup opens at a fixed offset of (170, 165) from the top-left corner of the window's
    // frame.
    EXPECT_EQ(menu()->pos(), window.frameGeometry().topLeft() + QPoint(170, 165));
    menu()->close();
}

TEST_F(SpeedMenuTest, ThirtyEightThousandOnTheFiscalPortDoesNothing) {
    PtyPair pty;
    // The link is opened at 38400 first, so the test can show that choosing the same fiscal speed
    // leaves it open and untouched.
    ASSERT_EQ(session.printer.link.OpenPort(pty.slavePath(), 38400), 0);
    setConnection(PortFiscal, ModelKR11);
    recordDetector();

    entry(QStringLiteral("38400"))->trigger();

    // Nothing read within 200 ms, no detector event, no message and the link still open: on the
    // fiscal port this entry is a no-op.
    EXPECT_TRUE(pty.read(200).empty());
    EXPECT_TRUE(detectorEvents.empty());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(session.printer.link.isOpen());
}

TEST_F(SpeedMenuTest, ChosenSpeedIsSentAndTheSearchRestartsWhateverTheAnswer) {
    const struct {
        int portType;
        int speed;
    } cases[] = {
        {PortUser, 9600},
        {PortUser, 38400},  // 38400 is only ignored on the fiscal port
        {PortUserUsb, 230400},
    };
    for (const auto& c : cases) {
        PtyPair pty;
        // Each case opens a fresh pty at 115200, so every chosen speed differs from the current
        // one.
        ASSERT_EQ(session.printer.link.OpenPort(pty.slavePath(), 115200), 0);
        setConnection(c.portType, ModelKR35M);
        recordDetector();
        messages.clear();

        entry(QString::number(c.speed))->trigger();  // the printer stays silent

        // The expected request is an FS frame built from 'C' and 213, then the single byte
        // `CmdKR11::SpeedCode` gives for the speed, then the text 0000.
        const Bytes expected = Frame::fs('C', 213)
                                   .byte(static_cast<std::uint8_t>(CmdKR11::SpeedCode(c.speed)))
                                   .raw("0000")
                                   .bytes();
        EXPECT_EQ(pty.read(200), expected) << c.speed;
        // Without a reply the tool reports exactly one error, restarts the detector as stop then
        // start and leaves the link closed, whichever speed was chosen.
        EXPECT_EQ(messages.errors().size(), 1u) << c.speed;  // no answer came
        EXPECT_EQ(detectorEvents, (std::vector<std::string>{"stop", "start"})) << c.speed;
        EXPECT_FALSE(session.printer.link.isOpen()) << c.speed;
    }
}

}  // namespace
}  // namespace toolkr::testing
