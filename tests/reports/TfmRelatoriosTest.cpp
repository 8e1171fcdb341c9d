/*
 * Tests the reports window, TfmRelatorios, first against a scripted peer that answers from a
 * ReportPrinter fixture and then against the simulated printer. Showing the window disables the
 * main window, starts its PC clock timer and reads the MFD registers on a worker. While that
 * reading or any report runs, the report buttons are disabled and closing is refused. Each report
 * ends by emitting reportEnded with whether it was accepted, enables the buttons again and reads
 * the labels again. The fixtures build the session from the clock, messages, settings and opener
 * declared before it, and close the port in their destructors.
 */
#include "ReportFixture.h"

#include "app/TfmMain.h"
#include "link/LinkTurn.h"
#include "platform/SettingsStore.h"
#include "reports/TfmRelatorios.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace toolkr::testing {
namespace {

// The six buttons that buttonsEnabled checks together. btSair is among them, so while work runs,
// leaving is disabled as well.
const char* const kReportButtons[] = {"btLX",  "btRZ", "btLMF", "btFitaDetalhe", "btGerencialConf",
                                      "btSair"};

// Opening the window reads the MFD registers on a worker: true once that reading has ended
// and the window is ready for a report.
bool openedAndReady(TfmRelatorios& reports) {
    // Showing starts the reading. The wait then polls for up to ten seconds while processing
    // events, and it stays false if btSair cannot be found.
    reports.show();
    auto* leave = reports.findChild<QPushButton*>(QStringLiteral("btSair"));
    return QTest::qWaitFor(
        [&] { return !reports.reportRunning() && leave != nullptr && leave->isEnabled(); }, 10000);
}

class ReportsWindow : public ::testing::Test {
  protected:
    using Bytes = ScriptedPeer::Bytes;

    // Member order matters: the opener needs the map, and the session needs the clock, messages,
    // settings and opener, all of which are declared before it.
    ReportsWindow()
        : opener(map),
          session(clock, messages, settings, opener),
          mainWindow(session),
          reports(session, mainWindow, mainWindow) {
        // Gives the scripted printer registers to answer with. Tests that want a silent printer
        // clear them before connecting.
        printer.registers = typicalRegisters();
        mainWindow.show();
    }
    // The destructor body runs before any member is destroyed, so the port closes while the peer
    // it talks to still exists.
    ~ReportsWindow() override { session.printer.link.ClosePort(); }

    // Each call makes a fresh peer whose answers come from printer.answer, so its frame log starts
    // empty. OpenPort must return 0 here.
    void connect() {
        peer = std::make_unique<ScriptedPeer>(
            [this](const Bytes& frame) { return printer.answer(frame); });
        ASSERT_EQ(session.printer.link.OpenPort(peer->devicePath(), 9600), 0);
        session.printer.link.printer().setConnected(true);
    }

    // A missing control is reported with its name but still returned as null.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = reports.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }

    // Stops at the first of the six buttons whose state differs from the one asked for.
    bool buttonsEnabled(bool enabled) {
        for (const char* name : kReportButtons) {
            if (control(name)->isEnabled() != enabled) {
                return false;
            }
        }
        return true;
    }

    // Without a connected peer there is nothing to list, so an empty list is returned.
    std::vector<Bytes> frames() const { return peer ? peer->frames() : std::vector<Bytes>{}; }

    ReportClock clock;
    ReportPrinter printer;
    RecordingMessages messages;
    MemorySettingsStore settings;
    PortMap map;
    DevicePortOpener opener;
    std::unique_ptr<ScriptedPeer> peer;
    Session session;
    TfmMain mainWindow;
    TfmRelatorios reports;
};

TEST_F(ReportsWindow, ControlsCarryTheirNamesAndCaptions) {
    EXPECT_EQ(reports.windowTitle(), QStringLiteral("Comandos de Relatórios"));
    const struct {
        const char* name;
        QString caption;
    } labels[] = {
        {"lbOcupacaoMFD", "00,00%"},
        {"lbCapacidadeMFD", "xxxMB"},
        {"LabelPH1", "PH:"},
        {"LabelPH2", "00000000H"},
        {"LabelPL1", "PL:"},
        {"LabelPL2", "00000000H"},
        {"lbHoraPC", "DD/MM/AAAA HH:MM:SS"},
        {"Label1", "Ocupação da MFD:"},
        {"Label2", "Capacidade da MFD:"},
        {"Label3", "Relógio PC:"},
    };
    for (const auto& c : labels) {
        EXPECT_EQ(text(c.name), c.caption) << c.name;
    }
    const struct {
        const char* name;
        QString caption;
    } buttons[] = {
        {"btLX", "Leitura X"},
        {"btRZ", "Redução Z"},
        {"btLMF", "Leitura MF"},
        {"btFitaDetalhe", "Fita Detalhe"},
        {"btGerencialConf", "Gerenc. Conf."},
        {"btSair", "Sair"},
    };
    for (const auto& c : buttons) {
        EXPECT_EQ(control<QPushButton>(c.name)->text(), c.caption) << c.name;
    }
    // The PC time label sits inside the panel PanelRelPC.
    EXPECT_EQ(control<QLabel>("lbHoraPC")->parentWidget()->objectName(),
              QStringLiteral("PanelRelPC"));
}

// The timer belongs to the main window. Showing the reports window starts it, and leaving through
// btSair stops it again.
TEST_F(ReportsWindow, ShownItHoldsTheMainWindowAndRunsThePcClock) {
    auto* timer = mainWindow.findChild<QTimer*>(QStringLiteral("TimerHoraPC"));
    ASSERT_NE(timer, nullptr);
    mainWindow.move(100, 80);
    reports.show();
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_TRUE(timer->isActive());
    // The window opens 15 pixels right of and 25 pixels below the main window's position.
    EXPECT_EQ(reports.pos(), mainWindow.pos() + QPoint(15, 25));
    EXPECT_EQ(text("lbHoraPC"), QString());
    // The label starts empty and is filled on a timer tick from the fixture's clock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text("lbHoraPC").isEmpty(); }, 3000));
    EXPECT_EQ(text("lbHoraPC"), QStringLiteral("10/03/2024 14:30:05"));

    control<QPushButton>("btSair")->click();
    EXPECT_FALSE(reports.isVisible());
    EXPECT_TRUE(mainWindow.isEnabled());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(ReportsWindow, PointerLabelsShowOnlyWithTheSwitch) {
    // Off, on and off again, so the test shows the labels follow the option at each show rather
    // than keeping the first state.
    for (const bool pmfd : {false, true, false}) {
        session.options.pmfd = pmfd;
        reports.show();
        for (const char* name : {"LabelPH1", "LabelPH2", "LabelPL1", "LabelPL2"}) {
            EXPECT_EQ(control(name)->isVisible(), pmfd) << name;
        }
        // Hidden so the next show applies the new option value.
        reports.hide();
    }
}

TEST_F(ReportsWindow, ShowingReadsTheLabelsOnlyWithAPrinter) {
    // With no port open, showing leaves the label at its designer caption.
    reports.show();
    EXPECT_EQ(text("lbOcupacaoMFD"), QStringLiteral("00,00%"));
    reports.hide();

    connect();
    ASSERT_TRUE(openedAndReady(reports));
    EXPECT_EQ(text("lbOcupacaoMFD"), QStringLiteral("12,34%"));
    EXPECT_EQ(text("lbCapacidadeMFD"), QStringLiteral("16MB"));
    EXPECT_EQ(text("LabelPL2"), QStringLiteral("0000ABCDH"));
    EXPECT_EQ(text("LabelPH2"), QStringLiteral("00012345H"));
    // One reading of all four labels takes exactly four frames.
    EXPECT_EQ(frames().size(), 4u);
}

// A silent printer takes every register's time-out: the window opens at once and says it is
// working, and it neither starts a report nor closes until the reading has ended.
TEST_F(ReportsWindow, OpensAtOnceWithASilentPrinterAndShowsItIsBusy) {
    // With no registers to answer from, the scripted printer stays silent, so every read waits out
    // its time-out.
    printer.registers.clear();
    connect();
    const QString title = reports.windowTitle();
    reports.show();
    EXPECT_TRUE(reports.isVisible());
    EXPECT_TRUE(buttonsEnabled(false));
    EXPECT_EQ(reports.cursor().shape(), Qt::WaitCursor);
    // While reading, the title gets a suffix after " - " and returns to the plain title when the
    // reading ends.
    EXPECT_TRUE(reports.windowTitle().startsWith(title + QStringLiteral(" - ")))
        << reports.windowTitle().toStdString();
    // Closing is refused while the reading runs.
    EXPECT_FALSE(reports.close());
    EXPECT_TRUE(reports.isVisible());

    // Sixty seconds, because each register's time-out has to pass in turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonsEnabled(true); }, 60000));
    EXPECT_FALSE(reports.reportRunning());
    EXPECT_EQ(reports.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(reports.windowTitle(), title);
    EXPECT_EQ(text("lbOcupacaoMFD"), QStringLiteral("--,--%"));  // nothing read
    // The silent reading may report at most one error, not one per register.
    EXPECT_LE(messages.errors().size(), 1);
    EXPECT_TRUE(reports.close());
}

TEST_F(ReportsWindow, EveryReportEndsWithItsButtonsEnabledAgain) {
    enum Outcome { Accepted, Refused, Silent };
    const struct {
        const char* button;
        std::uint8_t code;  // the command that is refused or left unanswered
        Outcome outcome;
        bool allLabels;  // occupation and capacity read again, not only the pointers
    } cases[] = {
        {"btLX", 235, Accepted, true},
        {"btLX", 235, Refused, true},
        {"btLX", 235, Silent, true},
        {"btRZ", 234, Accepted, true},
        {"btRZ", 234, Refused, true},
        {"btRZ", 234, Silent, true},
        {"btGerencialConf", 230, Accepted, false},
        {"btGerencialConf", 230, Refused, false},
        {"btGerencialConf", 230, Silent, false},
    };
    reports.show();  // no printer yet: the labels keep their first texts
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " outcome " + std::to_string(c.outcome));
        // The port is closed before the peer is dropped, and a new one is made below, so each case
        // starts with an empty frame log.
        session.printer.link.ClosePort();
        peer.reset();
        printer.refusals.clear();
        printer.silent.clear();
        if (c.outcome == Refused) {
            // A refusal answers the button's command with error 089, while silent leaves that
            // command unanswered.
            printer.refusals = {{c.code, "089"}};
        } else if (c.outcome == Silent) {
            printer.silent = {c.code};
        }
        connect();
        // Set to "before" so the checks at the end can tell which labels the report read again.
        for (const char* label : {"lbOcupacaoMFD", "LabelPL2"}) {
            control<QLabel>(label)->setText(QStringLiteral("before"));
        }
        messages.clear();
        // Answers yes to any question, such as the confirmation the Z reduction asks for.
        messages.answer(true);

        // The spy has to exist before the click so it cannot miss the signal.
        QSignalSpy ended(&reports, &TfmRelatorios::reportEnded);
        control<QPushButton>(c.button)->click();
        // The buttons are already disabled when the click returns, before any answer arrives.
        EXPECT_TRUE(buttonsEnabled(false));
        EXPECT_TRUE(reports.reportRunning());
        ASSERT_TRUE(ended.wait(10000));
        // The signal's argument is true only for the accepted outcome, and both a refusal and a
        // silence give false.
        EXPECT_EQ(ended.takeFirst().at(0).toBool(), c.outcome == Accepted);
        EXPECT_TRUE(buttonsEnabled(true));
        EXPECT_FALSE(reports.reportRunning());

        EXPECT_EQ(messages.errors().size(), c.outcome == Accepted ? 0 : 1);
        ASSERT_FALSE(frames().empty());
        // Byte 2 of the first frame is the command code, so the report's command is the first
        // thing sent, with no label reading before it.
        EXPECT_EQ(frames().front()[2], c.code);
        // The labels are read again at the end: all of them after the X and Z readings, only
        // the pointers after a configuration printout that was opened.
        const bool printed = c.outcome == Accepted;
        // For example, a refused configuration printout has allLabels false and printed false, so
        // both labels keep "before".
        const bool pointersRead = c.allLabels || printed;
        EXPECT_EQ(text("lbOcupacaoMFD"),
                  c.allLabels ? QStringLiteral("12,34%") : QStringLiteral("before"));
        EXPECT_EQ(text("LabelPL2"),
                  pointersRead ? QStringLiteral("0000ABCDH") : QStringLiteral("before"));
    }
}

TEST_F(ReportsWindow, ZReductionAnsweredNoSendsNothing) {
    connect();
    ASSERT_TRUE(openedAndReady(reports));
    const std::size_t before = frames().size();
    // Answers no to the confirmation question.
    messages.answer(false);
    control<QPushButton>("btRZ")->click();
    EXPECT_FALSE(reports.reportRunning());
    EXPECT_TRUE(buttonsEnabled(true));
    // The last message shown is the confirmation, titled "REDUÇÃO Z".
    EXPECT_EQ(messages.shown().back().title, QStringLiteral("REDUÇÃO Z"));
    // Gives any queued work time to send a frame before the count is compared.
    QTest::qWait(100);
    EXPECT_EQ(frames().size(), before);
}

TEST_F(ReportsWindow, WithoutPrinterNothingIsSentOrAsked) {
    printer.registers.clear();
    connect();
    // The port is open, but the link is marked as having no printer.
    session.printer.link.printer().setConnected(false);
    reports.show();
    for (const char* button : {"btLX", "btRZ", "btGerencialConf"}) {
        messages.clear();
        control<QPushButton>(button)->click();
        EXPECT_FALSE(reports.reportRunning()) << button;
        EXPECT_EQ(messages.shown().size(), 1u) << button;
        // Messages are cleared for each button, so the list must hold exactly this one error.
        EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Não existe impressora!")});
    }
    QTest::qWait(100);
    // Nothing is sent at all, not even the label reading on show.
    EXPECT_TRUE(frames().empty());
}

TEST_F(ReportsWindow, NothingElseRunsOrClosesWhileAReportRuns) {
    printer.printingPolls = 4;  // a few seconds of printing, in the test clock's time
    connect();
    ASSERT_TRUE(openedAndReady(reports));
    QSignalSpy ended(&reports, &TfmRelatorios::reportEnded);
    control<QPushButton>("btLX")->click();
    ASSERT_TRUE(reports.reportRunning());

    // The link is the report's: no other report gets it, from this window or elsewhere.
    EXPECT_FALSE(session.printer.link.tryTurn());
    control<QPushButton>("btGerencialConf")->click();  // disabled: does nothing
    EXPECT_FALSE(reports.close());
    EXPECT_TRUE(reports.isVisible());
    // The main window refuses to close too while a report runs.
    EXPECT_FALSE(mainWindow.close());
    EXPECT_TRUE(mainWindow.isVisible());

    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.size(), 1);
    for (const Bytes& frame : frames()) {
        // 230 is the configuration printout's code in the earlier test's table, so no frame may
        // carry it while the X reading runs.
        const bool opensReport = frame.size() > 3 && frame[0] == 28 && frame[2] == 230;
        EXPECT_FALSE(opensReport) << "a configuration printout started during the X reading";
    }
    EXPECT_TRUE(reports.close());
    EXPECT_FALSE(reports.isVisible());
}

TEST_F(ReportsWindow, ReadoutButtonsOpenTheirWindows) {
    QStringList opened;
    // The MF and detail-tape buttons only call the opener set for them, here recording the order
    // of the clicks.
    reports.setWindowOpener(ReportsWindowButton::LMF, [&] { opened << "MF"; });
    reports.setWindowOpener(ReportsWindowButton::FitaDetalhe, [&] { opened << "MFD"; });
    control<QPushButton>("btLMF")->click();
    control<QPushButton>("btFitaDetalhe")->click();
    EXPECT_EQ(opened, (QStringList{"MF", "MFD"}));
}

// The window against the simulated printer: a Z reduction, then a second one the same day,
// which the printer refuses; either way the window ends ready for the next report.
class ReportsWindowOnSimulator : public ::testing::Test {
  protected:
    // Unlike the scripted fixture, this one opens the port and marks the printer connected in the
    // constructor, so every test starts connected.
    ReportsWindowOnSimulator()
        : opener(printer, "COM1"),
          session(clock, messages, settings, opener),
          mainWindow(session),
          reports(session, mainWindow, mainWindow) {
        printer.setPrintDuration(std::chrono::milliseconds(100));
        EXPECT_EQ(session.printer.link.OpenPort("COM1", 9600), 0);
        session.printer.link.printer().setConnected(true);
        mainWindow.show();
    }
    ~ReportsWindowOnSimulator() override { session.printer.link.ClosePort(); }

    // Returns null when no label of that name exists.
    QLabel* label(const char* name) { return reports.findChild<QLabel*>(name); }

    ReportClock clock;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    Session session;
    TfmMain mainWindow;
    TfmRelatorios reports;
};

TEST_F(ReportsWindowOnSimulator, SecondZReductionOfTheDayIsRefused) {
    ASSERT_TRUE(openedAndReady(reports));
    // These are the simulated printer's starting values, the same ones the labels test on the rig
    // expects.
    EXPECT_EQ(label("lbOcupacaoMFD")->text(), QStringLiteral("0,50%"));
    EXPECT_EQ(label("lbCapacidadeMFD")->text(), QStringLiteral("8MB"));
    auto* reduction = reports.findChild<QPushButton*>("btRZ");
    QSignalSpy ended(&reports, &TfmRelatorios::reportEnded);
    // The first reduction is accepted and the second, on the same day, is refused.
    for (const bool accepted : {true, false}) {
        messages.clear();
        messages.answer(true);
        reduction->click();
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(ended.takeFirst().at(0).toBool(), accepted);
        EXPECT_TRUE(reduction->isEnabled());
        EXPECT_EQ(messages.errors().size(), accepted ? 0 : 1);
    }
    // Messages were cleared before the second click, so the first error is the refusal.
    EXPECT_TRUE(messages.errors()[0].contains(QStringLiteral("Já emitiu RZ de hoje")));
    // The reduction went into the MFD.
    EXPECT_NE(label("LabelPH2")->text(), QStringLiteral("0000A3D7H"));
}

}  // namespace
}  // namespace toolkr::testing
