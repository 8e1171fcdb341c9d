// toolkr-sim as a program: served on a pseudo-terminal behind a symbolic link, driven by the
// tool's own link, stopped by a signal; and its refusals of wrong usage.

#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace toolkr::testing {
namespace {

const QString kProgram = QStringLiteral(TOOLKR_SIM_PROGRAM);

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

Outcome runToEnd(const QStringList& arguments) {
    QProcess process;
    process.start(kProgram, arguments);
    process.waitForFinished(5000);
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// A toolkr-sim process serving until the test ends.
class RunningSim {
  public:
    explicit RunningSim(const QStringList& arguments) {
        process.start(kProgram, arguments);
        if (process.waitForReadyRead(5000)) {
            slave = QString::fromLocal8Bit(process.readLine()).trimmed();
        }
    }
    ~RunningSim() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }

    QProcess process;
    QString slave;
};

TEST(SimProgram, ServesThePrinterUntilTerminated) {
    QTemporaryDir dir;
    const QString linkPath = dir.filePath(QStringLiteral("ttyKR"));
    RunningSim sim({"--model", "KR-11", "--speed", "19200", "--firmware", "010300", "--link",
                    linkPath, "--error", "F235=072", "--log"});
    ASSERT_TRUE(sim.slave.startsWith(QStringLiteral("/dev/"))) << sim.slave.toStdString();
    EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), sim.slave);

    PortMap map;
    map.setPath(5, linkPath.toStdString());
    DevicePortOpener opener(map);
    RecordingMessages messages;
    Link link(opener, systemClock(), messages);
    ASSERT_EQ(link.OpenPort("COM5", 19200), 0) << link.lastOpenError();
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitShort), "010053");
    EXPECT_EQ(CmdKR11::ReadRegister(link, "083"), "010300");
    EXPECT_FALSE(CmdKR11::PrintXReading(link));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(QStringLiteral("ERRO: 072")));

    // SIGUSR1 is the power switch.
    sim.signal(SIGUSR1);
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "9");
    sim.signal(SIGUSR1);
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "010053");

    link.ClosePort();  // and at another speed it stays silent
    ASSERT_EQ(link.OpenPort("COM5", 9600), 0);
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitShort), "9");
    link.ClosePort();

    sim.process.terminate();
    ASSERT_TRUE(sim.process.waitForFinished(3000));
    EXPECT_EQ(sim.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.process.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(linkPath).isSymLink());
    const QString log = QString::fromLocal8Bit(sim.process.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("1C 52 C8 30 38 32 BC"))) << log.toStdString();
}

TEST(SimProgram, RefusesToReplaceAFileThatIsNoLink) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    const Outcome run = runToEnd({"--model", "KR-35 H", "--link", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

TEST(SimProgram, WrongUsageExitsWithTwo) {
    const QStringList cases[] = {
        {},
        {"--bogus"},
        {"--model"},
        {"--model", "KR-99"},
        {"--model", "KR-11", "extra"},
        {"--model", "KR-11", "--speed", "14400"},
        {"--model", "KR-11", "--firmware", "1040"},
        {"--model", "KR-11", "--slow", "-5"},
        {"--model", "KR-11", "--error", "F235"},
        {"--model", "KR-11", "--error", "F235=000"},
        {"--model", "KR-11", "--status", "15.1"},
        {"--model", "KR-11", "--register", "82=010060"},
    };
    for (const auto& arguments : cases) {
        const Outcome run = runToEnd(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("toolkr-sim: ")))
            << arguments.join(' ').toStdString();
    }
}

TEST(SimProgram, HelpListsTheOptions) {
    const Outcome run = runToEnd({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--model", "--speed", "--link", "--firmware", "--mit", "--log", "--silent", "--slow",
          "--split", "--error", "--register", "--status", "KR-11 USB", "ORBE 2"}) {
        EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
    }
}

}  // namespace
}  // namespace toolkr::testing
