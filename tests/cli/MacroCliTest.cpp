/*
 * Runs toolkr-cli's `macro` command in the test's own process against a simulated KR-35 H at 57600
 * bit/s, with `.b2k` sequence files written into a temporary directory. The fixture owns the
 * clock, settings, recorded messages, printer and port opener, and each `macro` call wires them
 * into a fresh `CliEnvironment`. Results are judged by exit code, the two output streams, the
 * messages shown and how many FS 'F' 235 frames the printer received. `failNext` is called before
 * a run to make the printer refuse or answer busy for the frames that follow.
 */
#include "cli/CliRunner.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "sim/CommandRegistry.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// toolkr-cli macro play, in-process against a simulated printer.
class MacroCli : public ::testing::Test {
  protected:
    MacroCli() {
        // The speed set here must match the "57600" that `macro` passes, or the port would find no
        // printer.
        printer.setSpeed(57600);
        // A zero print time keeps each played command from waiting on simulated printing.
        printer.setPrintDuration(std::chrono::milliseconds(0));
    }

    struct Run {
        int exit = -1;
        QString out;
        QString err;
    };

    Run macro(const QStringList& arguments) {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        CliEnvironment environment{out, err, settings, &opener, &messages, &clock};
        // The port name "COM1" must match the one `opener` was built with; the test's words follow
        // "macro", so an empty list means `macro` alone.
        result.exit = runCli(QStringList{"--port", "COM1", "--speed", "57600", "macro"} + arguments,
                             environment);
        return result;
    }

    // Every call writes the same seq.b2k path, so a later file replaces the earlier one.
    QString file(const QByteArray& contents) {
        const QString path = dir.filePath(QStringLiteral("seq.b2k"));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

    std::size_t xReadings() const {
        std::size_t count = 0;
        for (const sim::Bytes& frame : printer.receivedFrames()) {
            // 28 is FS; frames longer than three bytes with 'F' and 235 count once each, the
            // comparison adding 1 or 0.
            count += frame.size() > 3 && frame[0] == 28 && frame[1] == 'F' && frame[2] == 235;
        }
        return count;
    }

    QTemporaryDir dir;
    ScaledClock clock{20};  // the player's pauses between resends
    MemorySettingsStore settings;
    RecordingMessages messages;
    sim::SimPrinter printer{ModelKR35H};
    sim::SimPortOpener opener{printer, "COM1"};
};

TEST_F(MacroCli, PlaysTheFileTheGivenNumberOfTimes) {
    const Run run =
        macro({"play", file(":KR-35     \r\nQV:32\r\n[FS]F[235]0\r\n:FIM:"), "--runs", "2"});
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Execuções restantes: 1\nExecuções restantes: 0\n"));
    EXPECT_EQ(xReadings(), 2u);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MacroCli, RefusalsAndForeignFilesFail) {
    const Run foreign = macro({"play", file(":XX-99     \r\n[FS]F[235]0\r\n")});
    EXPECT_EQ(foreign.exit, 1);
    EXPECT_EQ(messages.errors(),
              QStringList{"O arquivo especificado é incompatível\r\ncom a impressora em uso!\r\n"});
    // The header names another model, so the file is rejected before any line is sent.
    EXPECT_EQ(xReadings(), 0u);

    messages.clear();
    // One refusal of the first FS F 235; the player asks whether to go on, gets No, and never
    // sends the second line, hence a single reading.
    printer.failNext(sim::CommandKey::fs('F', 235), 1);
    const Run refused = macro({"play", file(":KR-35     \r\n[FS]F[235]0\r\n[FS]F[235]0\r\n")});
    EXPECT_EQ(refused.exit, 1);  // the question is answered No
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(xReadings(), 1u);
}

// A printer whose clock is busy answers 140 until it is not: each resend is shown.
TEST_F(MacroCli, ResendsAreShownOnTheErrorStream) {
    // Three answers of 140 and then success: one first send plus three resends gives four readings
    // and three resend lines on stderr.
    printer.failNext(sim::CommandKey::fs('F', 235), 140, 3);
    const Run run = macro({"play", file(":KR-35     \r\n[FS]F[235]0\r\n")});
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral(
                  "macro: a impressora respondeu 140; reenviando o comando (Ctrl+C interrompe)\n")),
              3)
        << run.err.toStdString();
    EXPECT_EQ(xReadings(), 4u);
}

TEST_F(MacroCli, WrongUsage) {
    const QStringList cases[] = {
        {},
        {"play"},
        {"record", "x.b2k"},
        {"play", "x.b2k", "--runs"},
        {"play", "x.b2k", "--runs", "0"},
        {"play", "x.b2k", "--runs", "501"},
        {"play", "x.b2k", "y.b2k"},
    };
    // Each case is a usage error, exit 2, with the usage of `macro play` on stderr.
    for (const QStringList& arguments : cases) {
        const Run run = macro(arguments);
        EXPECT_EQ(run.exit, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("macro play"))) << run.err.toStdString();
    }
    // None of the wrong usages reaches the printer.
    EXPECT_TRUE(printer.receivedFrames().empty());
}

}  // namespace
}  // namespace toolkr::testing
