// toolkr-cli's detail-tape and fiscal-memory commands as programs against toolkr-sim on a
// pseudo-terminal: the files they leave, their exit codes and an interruption.

#include "support/ChildProcess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace toolkr::testing {
namespace {

// Each test gets a fresh temporary directory that holds both the simulator's link and every file
// the CLI writes, so file checks and hidden-file scans only see what that test produced.
class ReadoutPrograms : public ::testing::Test {
  protected:
    // Starts toolkr-sim as a KR-35 H at 115200 baud with 5 MFD documents, its link named "kr" in
    // the test directory; extra words are appended after the defaults. It waits up to 10 s for the
    // simulator's first output line before any client may connect. A fatal ASSERT here only
    // returns from this helper, so the caller keeps running after a failed start. This must run
    // before withPort, because it is what sets link_.
    void startSimulator(std::vector<std::string> extra = {}) {
        link_ = dir_.filePath(QStringLiteral("kr")).toStdString();
        std::vector<std::string> arguments = {"--model",    "KR-35 H", "--speed", "115200",
                                              "--mfd-docs", "5",       "--link",  link_};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        simulator_ = std::make_unique<ChildProcess>(TOOLKR_SIM_PROGRAM, arguments);
        ASSERT_TRUE(simulator_->started());
        ASSERT_TRUE(simulator_->readLine(10000).has_value()) << simulator_->errors();
    }

    // Puts the port and speed options in front of the subcommand words, so each CLI run talks to
    // this test's simulator at the speed the simulator was started with.
    std::vector<std::string> withPort(std::vector<std::string> words) const {
        words.insert(words.begin(), {"--port", link_, "--speed", "115200"});
        return words;
    }

    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }

    // A file that can't be opened reads as "<missing>" rather than as empty, so a missing output
    // file never equals an expected empty or short one.
    static QByteArray contents(const std::string& file) {
        QFile in(QString::fromStdString(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    // The tests require this list to be empty after a run: the CLI must leave no dot-files behind
    // in the directory, whether it succeeds or is interrupted.
    QStringList hiddenFiles() const {
        return QDir(dir_.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }

    // Members are destroyed in reverse order, so simulator_ is released before the directory
    // holding its link is removed.
    QTemporaryDir dir_;
    std::string link_;
    std::unique_ptr<ChildProcess> simulator_;
};

// The same COO range and document list is read twice, once as text and once raw; converting the
// raw file offline, with no port, must reproduce the text file byte for byte. The raw file must
// differ from the text, so the conversion really changed something.
TEST_F(ReadoutPrograms, ReadEqualsARawReadConverted) {
    startSimulator();
    ChildProcess text(TOOLKR_CLI_PROGRAM, withPort({"detail-tape", "read", path("fita.txt"),
                                                    "--coo", "1-60", "--docs", "3,12"}));
    ASSERT_EQ(text.wait(60000), 0) << text.errors();
    // The notice is looked for in the error stream, not in standard output.
    EXPECT_NE(text.errors().find("Aviso: Arquivo Recebido!"), std::string::npos) << text.errors();
    ChildProcess raw(TOOLKR_CLI_PROGRAM,
                     withPort({"--json", "detail-tape", "read", path("fita.raw"), "--coo", "1-60",
                               "--docs", "3,12", "--raw"}));
    ASSERT_EQ(raw.wait(60000), 0) << raw.errors();
    // With --json the summary goes to standard output, and "complete" being true shows that the
    // raw read reached its end marker.
    EXPECT_NE(raw.output().find("\"complete\":true"), std::string::npos) << raw.output();
    ChildProcess convert(TOOLKR_CLI_PROGRAM,
                         {"detail-tape", "convert", path("fita.raw"), path("convertida.txt")});
    ASSERT_EQ(convert.wait(30000), 0) << convert.errors();
    EXPECT_GT(contents(path("fita.txt")).size(), 0);
    EXPECT_EQ(contents(path("fita.txt")), contents(path("convertida.txt")));
    EXPECT_NE(contents(path("fita.raw")), contents(path("fita.txt")));
    EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(' ').toStdString();
}

// A fiscal-memory read over CRZ 1 to 10 must contain the fifth reduction, and printing the detail
// tape must fail with exit 1 while the printer is not in MIT.
TEST_F(ReadoutPrograms, FiscalMemoryAndPaperNeedingMit) {
    startSimulator();
    ChildProcess lmf(TOOLKR_CLI_PROGRAM,
                     withPort({"fiscal-memory", "read", path("lmf.txt"), "--crz", "1-10"}));
    ASSERT_EQ(lmf.wait(60000), 0) << lmf.errors();
    EXPECT_TRUE(contents(path("lmf.txt")).contains("CRZ:0005"));
    ChildProcess print(TOOLKR_CLI_PROGRAM, withPort({"detail-tape", "print", "--coo", "1-5"}));
    EXPECT_EQ(print.wait(60000), 1);
    EXPECT_NE(print.errors().find("Erro: Coloque a impressora em MIT!"), std::string::npos)
        << print.errors();
}

// No simulator is started and no port is given here; each bad command line must still exit with 2.
// The failure message shows the subcommand and the last word to identify which case failed.
TEST_F(ReadoutPrograms, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"detail-tape", "read", "x.txt", "--coo", "1_5"},
        {"detail-tape", "read", "x.txt", "--dates", "01/01/2003-02/01/2003"},
        {"detail-tape", "read", "x.txt", "--dates", "01/01/2024-32/01/2024"},
        {"detail-tape", "read", "x.txt", "--coo", "1-5", "--dates", "01/01/2024-02/01/2024"},
        {"detail-tape", "read", "x.txt", "--coo", "1-5", "--docs", "3,9"},
        {"detail-tape", "read", "x.txt"},
        {"detail-tape", "convert", "x.txt"},
        {"fiscal-memory", "read", "x.txt", "--crz", "1-99999"},
    };
    for (const auto& words : cases) {
        ChildProcess cli(TOOLKR_CLI_PROGRAM, words);
        EXPECT_EQ(cli.wait(30000), 2) << words[1] << " " << words.back() << cli.errors();
    }
}

TEST_F(ReadoutPrograms, InterruptedLeavesTheEarlierFile) {
    // Slow enough that the read is still running when it is interrupted.
    startSimulator({"--readout-gap", "256:500"});
    {
        // This file stands for an earlier download; the interrupted read must leave it unchanged.
        QFile earlier(QString::fromStdString(path("fita.txt")));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    ChildProcess read(TOOLKR_CLI_PROGRAM, withPort({"detail-tape", "read", path("fita.txt"),
                                                    "--coo", "1-85", "--docs", "all"}));
    // Interrupted once the download shows progress.
    ASSERT_TRUE(read.waitForErrorText("Recebidos:", 60000)) << read.errors();
    // SIGINT is sent only after progress text has appeared, so the interruption lands mid-download
    // rather than before the read starts.
    read.signal(SIGINT);
    EXPECT_EQ(read.wait(60000), 1) << read.errors();
    EXPECT_NE(read.errors().find("Aviso: Leitura interrompida! A impressora continuará enviando "
                                 "até o fim; aguarde antes do próximo comando."),
              std::string::npos)
        << read.errors();
    EXPECT_EQ(contents(path("fita.txt")), QByteArray("earlier"));
    EXPECT_TRUE(hiddenFiles().isEmpty()) << hiddenFiles().join(' ').toStdString();
}

// A small soak: the file writer stalls for a second after every 64 KiB while the simulator
// drops what is left unread for 300 ms, so a reader held up by the writer would lose bytes.
// The raw file is exactly what the simulator says it sent.
TEST_F(ReadoutPrograms, AStalledWriterLosesNothingOfTheStream) {
    // 60 documents on the MFD make the download span several 64 KiB stalls, and the simulator
    // discards anything left unread for 300 ms.
    startSimulator({"--mfd-docs", "60", "--drop-unread", "300"});
    // The stall setting is put in the environment before the CLI process is created and removed
    // right after it ends, so later tests run without it.
    qputenv("TOOLKR_WRITE_STALL", "65536:1000");
    ChildProcess read(TOOLKR_CLI_PROGRAM, withPort({"detail-tape", "read", path("fita.raw"),
                                                    "--coo", "1-1020", "--docs", "all", "--raw"}));
    const int exitCode = read.wait(120000);
    qunsetenv("TOOLKR_WRITE_STALL");
    ASSERT_EQ(exitCode, 0) << read.errors();
    // The simulator is stopped with SIGTERM and must exit 0, so that its error stream holds the
    // closing summary compared below.
    simulator_->signal(SIGTERM);
    ASSERT_EQ(simulator_->wait(30000), 0) << simulator_->errors();

    const QByteArray raw = contents(path("fita.raw"));
    // More than 4 × 65536 bytes means the writer stalled at least four times during the read.
    ASSERT_GT(raw.size(), 4 * 65536);
    // The expected summary line is built from the received file's size and its hex SHA-256;
    // finding it in the simulator's output proves that the file matches what was sent.
    const std::string sent =
        "última leitura: " + std::to_string(raw.size()) + " bytes, SHA-256 " +
        QCryptographicHash::hash(raw, QCryptographicHash::Sha256).toHex().toStdString();
    EXPECT_NE(simulator_->errors().find(sent), std::string::npos) << simulator_->errors();
    // The leading space keeps a count such as "10 bytes" from matching " 0 bytes".
    EXPECT_NE(simulator_->errors().find(" 0 bytes descartados sem leitura"), std::string::npos)
        << simulator_->errors();
}

}  // namespace
}  // namespace toolkr::testing
