/*
 * Drives the TfmSensores window against a simulated printer inside the process. SetUp opens COM1
 * through the simulated opener and marks an identified, connected KR35H. Tests then find controls
 * by object name and count the poll (GS 6) and drawer (ESC p 1 0 0) frames the printer received.
 * They also pump Qt events while the shared scaled clock moves on. The tests cover lamp visibility
 * per model, lamps following status and the drawer, a silent printer, the end of polling on close
 * and the drawer with no printer.
 */
#include "FiscalWindowFixture.h"
#include "fiscal/TfmSensores.h"
#include "protocol/FrameCodec.h"

#include <QCoreApplication>
#include <QLabel>

namespace toolkr::testing::sensors_window_test {
namespace {

// Positions in the window's lamp states; they must match the order of the lamp table.
constexpr std::size_t kDrawerLamp = 5;
constexpr std::size_t kPaperEndLamp = 1;

// The sensors window over a session whose link reaches a simulated printer inside the
// process; printer and tool share one clock, twenty times faster than real time.
class SensorsWindow : public ::testing::Test {
  protected:
    // Members are built in declaration order, so `simulated` exists before `opener` takes it and
    // `opener` before `session`.
    SensorsWindow() : opener(simulated, "COM1"), session(clock, messages, settings, opener) {}

    void SetUp() override {
        // OpenPort gives 0 on success; ASSERT ends SetUp on any other value.
        ASSERT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        setPrinter(ModelKR35H);
        session.printer.link.printer().setConnected(true);
    }
    void setPrinter(int model) {
        // Every test's model change goes through here, so firmware version and the identified flag
        // are always set along with the model.
        session.printer.link.printer().update([&](PrinterInfo& info) {
            info.model = model;
            info.firmwareVersion = 10400;
            info.identified = true;
        });
    }
    QWidget* control(const char* name) {
        // A missing control records a failure but still returns null, which click tolerates
        // because qobject_cast of null is null.
        QWidget* found = sensors->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) {
        if (auto* button = qobject_cast<QAbstractButton*>(control(name))) {
            button->click();
        }
    }
    int polls() const {
        int n = 0;
        for (const Bytes& frame : simulated.receivedFrames()) {
            // Counts only frames equal to GS 6 exactly; the bool adds 0 or 1.
            n += frame == Bytes{kGs, 6};
        }
        return n;
    }
    int drawers() const {
        int n = 0;
        for (const Bytes& frame : simulated.receivedFrames()) {
            n += frame == Bytes{kEsc, 'p', '1', '0', '0'};
        }
        return n;
    }
    // Runs the window's events while the printer's clock goes on, until `done` holds (at most
    // a minute of that clock).
    template <typename Done>
    bool runUntil(Done done) {
        // 1200 steps of 50 ms is 60000 ms of the printer's clock, about three seconds of real time
        // at scale 20.
        for (int i = 0; i < 1200 && !done(); ++i) {
            clock.sleepMs(50);
            QCoreApplication::processEvents();
        }
        // Checked once more after the loop so a condition met on the last step still counts.
        return done();
    }

    ScaledClock clock{20};
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter simulated{ModelKR35H, clock};
    sim::SimPortOpener opener;
    Session session;
    // Declared last, so the window is built after the session it uses and destroyed before it.
    std::unique_ptr<TfmSensores> sensors = std::make_unique<TfmSensores>(session);
};

TEST_F(SensorsWindow, TheCabinetLampShowsWhereTheModelHasTheSensor) {
    const struct {
        int model;
        bool cabinet;
        bool stationLabels;
    } cases[] = {{ModelKR35H, true, false}, {ModelKR2400, false, true}, {ModelOrbe3, true, true}};
    for (const auto& c : cases) {
        setPrinter(c.model);
        sensors->show();
        EXPECT_EQ(control("LedGabinete")->isVisible(), c.cabinet) << c.model;
        EXPECT_EQ(control("lbTampaOKI")->isEnabled(), c.stationLabels) << c.model;
        EXPECT_EQ(control("lbCheque")->isEnabled(), c.stationLabels) << c.model;
        // Hidden after each case so the next case starts from a fresh show.
        sensors->hide();
    }
}

// The drawer lamp lights after "Acionar Gaveta" and goes out when the drawer closes; a
// silent printer leaves the lamps as they were while polling goes on; closing stops it.
TEST_F(SensorsWindow, LampsFollowThePrinterAndClosingStopsPolling) {
    simulated.setDrawerTime(std::chrono::milliseconds(3000));
    sensors->show();
    ASSERT_TRUE(sensors->polling());
    // Waits for a real status before clicking, so the drawer lamp is not judged from the initial
    // states.
    ASSERT_TRUE(runUntil([&] { return polls() >= 1 && !sensors->lamps()[kPaperEndLamp]; }));
    click("btGaveta");
    // The second click must not send a second drawer frame; the check below expects exactly one.
    click("btGaveta");
    ASSERT_TRUE(runUntil([&] { return sensors->lamps()[kDrawerLamp]; }))
        << drawers() << " " << polls() << " "
        << " " << messages.errors().join(" ").toStdString();
    EXPECT_EQ(drawers(), 1);

    // Sets the status bit that the paper-end lamp follows.
    simulated.setStatusBit(4, 1, true);
    ASSERT_TRUE(runUntil([&] { return sensors->lamps()[kPaperEndLamp]; }));
    simulated.setSilent(true);
    const SensorLampStates before = sensors->lamps();
    const int pollsSilent = polls();
    // Six more polls go out while the printer is silent, and none of them may change the lamps.
    ASSERT_TRUE(runUntil([&] { return polls() >= pollsSilent + 6; }));
    EXPECT_EQ(sensors->lamps(), before) << "a silent printer leaves the lamps as they were";

    click("btSair");
    EXPECT_FALSE(sensors->isVisible());
    EXPECT_FALSE(sensors->polling());
    // Closing must also hand back the link's turn.
    EXPECT_FALSE(session.printer.link.turnHeldElsewhere());
    const int pollsAtClose = polls();
    // The clock runs 3000 ms with no events processed; the poll count must not move.
    clock.sleepMs(3000);
    EXPECT_EQ(polls(), pollsAtClose);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(SensorsWindow, TheDrawerWithoutAPrinterSaysSo) {
    // With the port closed there is no printer, so showing the window starts no polling.
    session.printer.link.ClosePort();
    sensors->show();
    EXPECT_FALSE(sensors->polling());
    click("btGaveta");
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Não existe impressora!")});
    // The refused drawer request sends no frame at all.
    EXPECT_EQ(drawers(), 0);
}

}  // namespace
}  // namespace toolkr::testing::sensors_window_test
