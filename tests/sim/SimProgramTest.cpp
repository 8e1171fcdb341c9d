// toolkr-sim as a program: served on a pseudo-terminal behind a symbolic link, driven by the
// tool's own link, stopped by a signal; and its refusals of wrong usage.

#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "support/ChildProcess.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

namespace toolkr::testing {
namespace {

using Arguments = std::vector<std::string>;

const std::string kProgram = TOOLKR_SIM_PROGRAM;

std::string joined(const Arguments& arguments) {
    std::string text;
    for (const auto& argument : arguments) {
        text += argument + " ";
    }
    return text;
}

TEST(SimProgram, ServesThePrinterUntilTerminated) {
    QTemporaryDir dir;
    const std::string linkPath = dir.filePath(QStringLiteral("ttyKR")).toStdString();
    ChildProcess sim(kProgram, {"--model", "KR-11", "--speed", "19200", "--firmware", "010300",
                                "--link", linkPath, "--error", "F235=072", "--log"});
    const std::string slave = sim.readLine(5000).value_or("");
    ASSERT_EQ(slave.rfind("/dev/", 0), 0u) << slave << sim.errors();
    EXPECT_EQ(QFileInfo(QString::fromStdString(linkPath)).symLinkTarget().toStdString(), slave);

    PortMap map;
    map.setPath(5, linkPath);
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

    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(3000), 0);
    EXPECT_FALSE(QFileInfo(QString::fromStdString(linkPath)).isSymLink());
    EXPECT_NE(sim.errors().find("1C 52 C8 30 38 32 BC"), std::string::npos) << sim.errors();
}

TEST(SimProgram, RefusesToReplaceAFileThatIsNoLink) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    ChildProcess sim(kProgram, {"--model", "KR-35 H", "--link", path.toStdString()});
    EXPECT_EQ(sim.wait(5000), 1);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

TEST(SimProgram, WrongUsageExitsWithTwo) {
    const Arguments cases[] = {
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
        ChildProcess sim(kProgram, arguments);
        EXPECT_EQ(sim.wait(5000), 2) << joined(arguments);
        EXPECT_EQ(sim.errors().rfind("toolkr-sim: ", 0), 0u) << joined(arguments);
    }
}

TEST(SimProgram, HelpListsTheOptions) {
    ChildProcess sim(kProgram, {"--help"});
    EXPECT_EQ(sim.wait(5000), 0);
    for (const char* option :
         {"--model", "--speed", "--link", "--firmware", "--mit", "--log", "--silent", "--slow",
          "--split", "--error", "--register", "--status", "KR-11 USB", "ORBE 2"}) {
        EXPECT_NE(sim.output().find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace toolkr::testing
