/*
 * Tests MacroRecorder on a simulated KR-11 link. start opens the file, writes the header and sets
 * the link's macro state to Recording. Accepted frames are saved as lines as they pass, and pause
 * toggles between Recording and Paused. stop returns the link to Idle, and the end mark appears
 * only when stopping while recording. The tests also cover a file that cannot be opened, a folder
 * that disappears while recording, and the file's contents after each save.
 */
#include "fiscal/MacroRecorder.h"

#include "fiscal/MacroFile.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "support/SimRig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

class MacroRecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(rig.open());
        rig.identify();
    }

    QByteArray contents() const {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    void xReading() { rig.link.exchange(Frame::fs('F', 235).raw("0"), WaitDefault); }

    QTemporaryDir dir;
    // dir is declared before path, so it exists when path is built from it. Likewise, recorder
    // comes after rig because it takes rig.link.
    QString path = dir.filePath(QStringLiteral("venda.b2k"));
    SimRig rig{Wire::InProcess, ModelKR11};
    MacroRecorder recorder{rig.link};
};

// Only the second X reading reaches the file. The first comes before start, the third is refused
// by failNext, the status poll is never recorded, and the last comes after stop. "23" from start
// becomes the "QV:23" line.
TEST_F(MacroRecorderTest, AcceptedFramesOnlyBetweenStartAndStop) {
    xReading();  // before the start: not recorded
    ASSERT_TRUE(recorder.start(path, ModelKR11, QStringLiteral("23")));
    EXPECT_EQ(rig.link.MacroState().load(), MacroRecording);

    xReading();
    rig.printer.failNext(sim::CommandKey::fs('F', 235), 1);
    xReading();  // refused: not recorded
    StatusNibbles status;
    CmdKR11::PollStatus(rig.link, status);  // status polls never are
    recorder.stop();
    xReading();

    EXPECT_EQ(rig.link.MacroState().load(), MacroIdle);
    EXPECT_FALSE(recorder.isOpen());
    EXPECT_EQ(contents(), QByteArray(":KR-11     \r\nQV:23\r\n[FS]F[235]0\r\n:FIM:"));
}

// KR35H writes the KR-35 tag. Only the reading sent between the two pauses is recorded. Stopping
// while paused writes no ":FIM:".
TEST_F(MacroRecorderTest, PausedRecordsNothingAndStoppingThenLeavesNoEndMark) {
    ASSERT_TRUE(recorder.start(path, ModelKR35H, QStringLiteral("32")));
    recorder.pause();
    EXPECT_EQ(rig.link.MacroState().load(), MacroPaused);
    xReading();
    recorder.pause();
    EXPECT_EQ(rig.link.MacroState().load(), MacroRecording);
    xReading();
    recorder.pause();
    recorder.stop();

    EXPECT_EQ(rig.link.MacroState().load(), MacroIdle);
    EXPECT_EQ(contents(), QByteArray(":KR-35     \r\nQV:32\r\n[FS]F[235]0\r\n"));
}

// A path in a missing folder fails start with exactly one error, the state stays Idle, and a later
// stop leaves it Idle.
TEST_F(MacroRecorderTest, AFileThatCannotBeWrittenIsReportedAndNothingStarts) {
    EXPECT_FALSE(recorder.start(dir.filePath(QStringLiteral("no/such/folder.b2k")), ModelKR11,
                                QStringLiteral("32")));
    EXPECT_EQ(rig.link.MacroState().load(), MacroIdle);
    EXPECT_EQ(rig.messages.errors().size(), 1);
    recorder.stop();
    EXPECT_EQ(rig.link.MacroState().load(), MacroIdle);
}

// A folder that vanishes mid-recording ends the recording with one message naming the file:
// it does not go on as if the frames were kept.
TEST_F(MacroRecorderTest, ARecordingThatCannotBeSavedStops) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bench")));
    const QString inFolder = dir.filePath(QStringLiteral("bench/venda.b2k"));
    ASSERT_TRUE(recorder.start(inFolder, ModelKR11, QStringLiteral("32")));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("bench"))).removeRecursively());

    // The first frame that cannot be saved ends the recording and closes the file.
    xReading();
    EXPECT_EQ(rig.link.MacroState().load(), MacroIdle);
    EXPECT_FALSE(recorder.isOpen());
    ASSERT_EQ(rig.messages.errors().size(), 1);
    EXPECT_TRUE(rig.messages.errors()[0].startsWith(
        QStringLiteral("Não foi possível gravar o arquivo\r\n") + inFolder +
        QStringLiteral("\r\n")))
        << rig.messages.errors()[0].toStdString();
    // Later frames and the stop add no second message.
    xReading();
    recorder.stop();
    EXPECT_EQ(rig.messages.errors().size(), 1);
}

// Starting over an existing recording replaces it whole; the end mark lands with the stop.
TEST_F(MacroRecorderTest, EachSaveLeavesAWholeFile) {
    ASSERT_TRUE(recorder.start(path, ModelKR11, QStringLiteral("23")));
    xReading();
    // The frame is already in the file before stop, so every accepted frame is saved as it
    // arrives.
    EXPECT_EQ(contents(), QByteArray(":KR-11     \r\nQV:23\r\n[FS]F[235]0\r\n"));
    recorder.stop();
    ASSERT_TRUE(recorder.start(path, ModelKR11, QStringLiteral("23")));
    // Restarting replaces the earlier contents, end mark included, with a fresh header.
    EXPECT_EQ(contents(), QByteArray(":KR-11     \r\nQV:23\r\n"));
    recorder.stop();
    EXPECT_EQ(contents(), QByteArray(":KR-11     \r\nQV:23\r\n:FIM:"));
}

}  // namespace
}  // namespace toolkr::testing
