/*
 * Tests MacroControls in the fiscal window: recording the commands the window sends into a macro
 * file, pausing, stopping, the blinking REC LED, playing a file a counted number of times,
 * refusals, and the bounds of the run count. SetUp points the session's work folder at a temporary
 * directory, creates the controls on the window, shows it, and clears frames and messages. File
 * dialogs are answered in advance through messages.choose, and buttons are driven and checked by
 * object name. X readings run on a worker and playback runs on, so tests pump the event loop until
 * the buttons show the work has ended.
 */
#include "FiscalWindowFixture.h"

#include "fiscal/MacroControls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <set>

namespace toolkr::testing {
namespace {

// The fiscal window with its macro controls, the work folders in a temporary directory.
class MacroControlsTest : public FiscalWindowTest {
  protected:
    void SetUp() override {
        FiscalWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        session.workDirectory = dir.path();
        controls = std::make_unique<MacroControls>(session, window());
        window().show();
        // Clearing after the window is shown means xReadings and the message checks count only
        // what each test itself causes.
        simulated.clearReceivedFrames();
        messages.clear();
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& file) {
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }
    static void write(const QString& file, const QByteArray& contents) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
    }
    bool enabled(const char* name) { return control(window(), name)->isEnabled(); }
    QLineEdit* runs() { return control<QLineEdit>(window(), "edLoop"); }
    // Counts only frames identical to the X reading, FS F 235 with body '0'; any other frame adds
    // nothing.
    std::size_t xReadings() {
        std::size_t count = 0;
        for (const Bytes& frame : simulated.receivedFrames()) {
            count += frame == Frame::fs('F', 235).byte('0').bytes() ? 1 : 0;
        }
        return count;
    }
    // Lets the player run until playback has ended and its end reached the window.
    void waitForPlaybackEnd() {
        QElapsedTimer timer;
        timer.start();
        // Both conditions are needed: the link can be idle before the window has re-enabled its
        // buttons. The wait gives up after 20 seconds.
        while ((session.printer.link.MacroState() != MacroIdle || enabled("btMacroStop")) &&
               timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // One last pass delivers anything posted as playback ended.
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<MacroControls> controls;  // gone before the window
};

TEST_F(MacroControlsTest, RecordsWhatTheWindowSendsUntilStopped) {
    // Pause and Stop are disabled until a recording starts.
    EXPECT_FALSE(enabled("btMacroPause"));
    EXPECT_FALSE(enabled("btMacroStop"));
    messages.choose(path("venda.b2k"));
    click(window(), "btMacroRec");
    ASSERT_EQ(messages.dialogs().size(), 1u);
    EXPECT_EQ(messages.dialogs()[0].title, QStringLiteral("Gravação de comandos"));
    EXPECT_EQ(messages.dialogs()[0].folder, path("b2k"));  // the macro work folder
    EXPECT_EQ(session.printer.link.MacroState().load(), MacroRecording);
    EXPECT_FALSE(enabled("btMacroRec"));
    EXPECT_FALSE(enabled("btMacroPlay"));
    EXPECT_TRUE(enabled("btMacroPause"));
    EXPECT_TRUE(enabled("btMacroStop"));
    EXPECT_TRUE(window().findChild<QTimer*>(QStringLiteral("TimerLEDREC"))->isActive());

    // "Leitura X" runs on a worker: each one ends before the next step.
    const auto xReading = [this] {
        click(window(), "btLX");
        return QTest::qWaitFor([this] { return enabled("btLX"); }, 10000);
    };
    ASSERT_TRUE(xReading());
    click(window(), "btMacroPause");
    EXPECT_EQ(session.printer.link.MacroState().load(), MacroPaused);
    // While paused, the REC LED timer keeps running with a 750 ms period.
    EXPECT_EQ(window().findChild<QTimer*>(QStringLiteral("TimerLEDREC"))->interval(), 750);
    ASSERT_TRUE(xReading());  // paused: not recorded
    // A second click on Pause resumes the recording before Stop ends it.
    click(window(), "btMacroPause");
    click(window(), "btMacroStop");

    EXPECT_EQ(session.printer.link.MacroState().load(), MacroIdle);
    EXPECT_TRUE(enabled("btMacroRec"));
    EXPECT_FALSE(enabled("btMacroStop"));
    EXPECT_FALSE(window().findChild<QTimer*>(QStringLiteral("TimerLEDREC"))->isActive());
    // Two X readings were sent, but only the one before the pause is in the file. Stop appends the
    // end mark ":FIM:".
    EXPECT_EQ(read(path("venda.b2k")), QByteArray(":KR-35     \r\nQV:32\r\n[FS]F[235]0\r\n:FIM:"));
}

TEST_F(MacroControlsTest, LedBlinksInTheColourOfTheState) {
    QLabel* led = control<QLabel>(window(), "ledREC");
    // The colours the LED takes over a few blink periods, once the blink of the previous state
    // has passed.
    const auto coloursSeen = [&] {
        std::set<QRgb> seen;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 2500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (timer.elapsed() > 800) {
                seen.insert(led->property("ledColour").value<QColor>().rgb());
            }
        }
        return seen;
    };
    const QRgb white = QColor(Qt::white).rgb();
    messages.choose(path("venda.b2k"));
    click(window(), "btMacroRec");
    EXPECT_EQ(coloursSeen(), (std::set<QRgb>{white, QColor(255, 0, 0).rgb()}));
    click(window(), "btMacroPause");
    EXPECT_EQ(coloursSeen(), (std::set<QRgb>{white, QColor(242, 176, 77).rgb()}));
    click(window(), "btMacroStop");
    EXPECT_EQ(led->property("ledColour").value<QColor>().rgb(), white);
}

// Hiding the window ends the recording as Stop does: the link goes idle and the file gets its end
// mark.
TEST_F(MacroControlsTest, HidingTheWindowStopsTheRecording) {
    messages.choose(path("venda.b2k"));
    click(window(), "btMacroRec");
    window().hide();
    EXPECT_EQ(session.printer.link.MacroState().load(), MacroIdle);
    EXPECT_TRUE(read(path("venda.b2k")).endsWith(":FIM:"));
}

// A file with one X reading line, played with a count of 3, makes the printer receive exactly
// three X readings. The count field counts down, and the bounds test below shows that 0 is
// displayed as 1.
TEST_F(MacroControlsTest, PlaysTheChosenFileTheCountedNumberOfTimes) {
    write(path("lx.b2k"), ":KR-11     \r\n[FS]F[235]0\r\n:FIM:");
    runs()->setText(QStringLiteral("3"));
    messages.choose(path("lx.b2k"));
    click(window(), "btMacroPlay");
    ASSERT_EQ(messages.dialogs().size(), 1u);
    EXPECT_EQ(messages.dialogs()[0].title, QStringLiteral("Arquivo de comandos"));
    waitForPlaybackEnd();
    EXPECT_EQ(xReadings(), 3u);
    EXPECT_EQ(runs()->text(), QStringLiteral("1"));  // the last count, 0, shows as 1
    EXPECT_TRUE(enabled("btMacroRec"));
    EXPECT_TRUE(enabled("btMacroPlay"));
    EXPECT_TRUE(messages.shown().empty());
}

// The first click is refused because the tag ":XX-99" is not a known model tag. The second is
// refused because the printer is disconnected. The errors arrive in click order, the link stays
// idle and no frame is sent.
TEST_F(MacroControlsTest, PlayRefusesWithoutPrinterOrWithAForeignFile) {
    write(path("outro.b2k"), ":XX-99     \r\n[FS]F[235]0\r\n");
    messages.choose(path("outro.b2k"));
    click(window(), "btMacroPlay");
    session.printer.link.printer().setConnected(false);
    click(window(), "btMacroPlay");
    EXPECT_EQ(messages.errors(),
              (QStringList{"O arquivo especificado é incompatível\r\ncom a impressora em uso!\r\n",
                           "Não existe impressora!"}));
    EXPECT_EQ(session.printer.link.MacroState().load(), MacroIdle);
    EXPECT_EQ(xReadings(), 0u);
}

// Text is corrected as soon as it is set: 0, non-digits and empty text become 1, anything above
// 500 becomes 500, and values in range stay as typed.
TEST_F(MacroControlsTest, RunCountStaysWithinOneAndFiveHundred) {
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", "1"}, {"abc", "1"}, {"", "1"}, {"501", "500"}, {"42", "42"}, {"500", "500"}};
    for (const auto& c : cases) {
        runs()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(runs()->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

}  // namespace
}  // namespace toolkr::testing
