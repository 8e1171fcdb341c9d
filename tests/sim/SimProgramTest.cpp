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

// Program under test, given by the build as TOOLKR_SIM_PROGRAM and started afresh by each
// ChildProcess below.
const std::string kProgram = TOOLKR_SIM_PROGRAM;

// Arguments separated by spaces, with one trailing space; used only in failure messages and
// traces.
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
    // KR-11 at 19200 with firmware "010300", FS F 235 failing with 072, and --log writing each
    // received frame to the error output.
    ChildProcess sim(kProgram, {"--model", "KR-11", "--speed", "19200", "--firmware", "010300",
                                "--link", linkPath, "--error", "F235=072", "--log"});
    // The first output line is the pseudo-terminal's device path; value_or turns 5 s of silence
    // into an empty string, so the check below fails instead of throwing.
    const std::string slave = sim.readLine(5000).value_or("");
    // rfind from position 0 only tests that the path starts with /dev/.
    ASSERT_EQ(slave.rfind("/dev/", 0), 0u) << slave << sim.errors();
    EXPECT_EQ(QFileInfo(QString::fromStdString(linkPath)).symLinkTarget().toStdString(), slave);

    PortMap map;
    // COM5 is mapped to the link, so the tool opens the simulator by a port name, as it would a
    // real printer.
    map.setPath(5, linkPath);
    DevicePortOpener opener(map);
    RecordingMessages messages;
    Link link(opener, systemClock(), messages);
    ASSERT_EQ(link.OpenPort("COM5", 19200), 0) << link.lastOpenError();
    // 082 gives the KR-11's model code, 083 the firmware passed with --firmware, and the X reading
    // fails through the injected 072, reported once as an error message.
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitShort), "010053");
    EXPECT_EQ(CmdKR11::ReadRegister(link, "083"), "010300");
    EXPECT_FALSE(CmdKR11::PrintXReading(link));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors().first().contains(QStringLiteral("ERRO: 072")));

    // SIGUSR1 is the power switch.
    sim.signal(SIGUSR1);
    // Powered off, the read gives "9", as it does below at an unserved speed and, in the next
    // test, while unplugged.
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "9");
    sim.signal(SIGUSR1);
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "010053");

    link.ClosePort();  // and at another speed it stays silent
    ASSERT_EQ(link.OpenPort("COM5", 9600), 0);
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitShort), "9");
    link.ClosePort();

    // SIGTERM ends the program with exit code 0 and removes the link it made; the log written
    // meanwhile holds the frames as spaced hex bytes.
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(3000), 0);
    EXPECT_FALSE(QFileInfo(QString::fromStdString(linkPath)).isSymLink());
    EXPECT_NE(sim.errors().find("1C 52 C8 30 38 32 BC"), std::string::npos) << sim.errors();
}

// Writes one line into the control pipe, as `echo LINE > PIPE` would.
void control(const std::string& pipe, const std::string& line) {
    // Opening a FIFO for writing blocks until the program has it open for reading; Unbuffered
    // sends the line at once, and a failed ASSERT leaves only this helper, not the calling test.
    QFile file(QString::fromStdString(pipe));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) << pipe;
    file.write(QByteArray::fromStdString(line + "\n"));
}

// The control pipe drives the running printer: its power, its cable (the terminal closed and
// made anew behind the same link, which the tool opens again), MIT, and the count of frames.
TEST(SimProgram, ControlPipeDrivesTheRunningPrinter) {
    QTemporaryDir dir;
    const std::string linkPath = dir.filePath(QStringLiteral("ttyKR")).toStdString();
    const std::string pipe = dir.filePath(QStringLiteral("control")).toStdString();
    // KR-35 H at the default speed, with a control pipe that the program creates at the given
    // path.
    ChildProcess sim(kProgram, {"--model", "KR-35 H", "--link", linkPath, "--control", pipe});
    const std::string slave = sim.readLine(5000).value_or("");
    ASSERT_EQ(slave.rfind("/dev/", 0), 0u) << slave << sim.errors();

    PortMap map;
    map.setPath(5, linkPath);
    DevicePortOpener opener(map);
    RecordingMessages messages;
    Link link(opener, systemClock(), messages);
    ASSERT_EQ(link.OpenPort("COM5", 9600), 0) << link.lastOpenError();
    EXPECT_FALSE(CmdKR11::InMitMode(link));

    // Each accepted control line is acknowledged with "ok" on standard output, and reading it
    // first keeps the check from running ahead of the change.
    control(pipe, "mit on");
    EXPECT_EQ(sim.readLine(3000), "ok");
    EXPECT_TRUE(CmdKR11::InMitMode(link));

    control(pipe, "power off");
    EXPECT_EQ(sim.readLine(3000), "ok");
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "9");
    control(pipe, "power on");
    EXPECT_EQ(sim.readLine(3000), "ok");
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "010060");

    // Unplugging closes the terminal and removes the link; the open port then gets nothing, and
    // after replug the tool must close and reopen to reach the new terminal.
    control(pipe, "unplug");
    EXPECT_EQ(sim.readLine(3000), "ok");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(linkPath)));
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "9");
    control(pipe, "replug");
    EXPECT_EQ(sim.readLine(3000), "ok");
    link.ClosePort();
    ASSERT_EQ(link.OpenPort("COM5", 9600), 0) << link.lastOpenError();
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082", WaitMedium), "010060");
    link.ClosePort();

    control(pipe, "count");
    // Of the four 082 reads above, only the unplugged one is missing; the one sent while powered
    // off still counts, as the journal keeps unanswered frames, which gives 3.
    std::string counts;
    // The count prints one line per command and ends with "ok"; the loop also stops if no line
    // comes within 3 s.
    for (std::optional<std::string> line; (line = sim.readLine(3000)) && *line != "ok";) {
        counts += *line + "\n";
    }
    // The read sent while unplugged never reached the printer.
    EXPECT_NE(counts.find("FS R 200: 3\n"), std::string::npos) << counts;
    EXPECT_NE(counts.find("GS 6: 2\n"), std::string::npos) << counts;

    // The next two lines are refused and print no "ok", so the "ok" read below belongs to "mit
    // off"; their messages are checked on the error output after exit.
    control(pipe, "status 15.1 on");
    control(pipe, "dance");
    control(pipe, "mit off");
    EXPECT_EQ(sim.readLine(3000), "ok");  // the lines before it were taken in order
    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(3000), 0);
    EXPECT_NE(sim.errors().find("status espera NIBBLE.BIT (ex.: 6.2): 15.1"), std::string::npos)
        << sim.errors();
    EXPECT_NE(sim.errors().find("comando de controle desconhecido: dance"), std::string::npos);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pipe)));  // the pipe it made is gone
}

// The document station: an authentication waits for the document, which the control line
// "insert" or --insert-after puts in; --jam fails it with 147 until a CAN.
TEST(SimProgram, StationHoldsTheAuthenticationUntilADocumentIsIn) {
    // The authentication command is sent raw, without a frame, and its answers are compared by
    // their first bytes.
    const std::string authentication = "\x1BYPAGO\n";
    const auto send = [](Link& link, const std::string& bytes) {
        link.SendFrame(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    // Takes the first count bytes of the link's response buffer, count being what ReadResponse
    // returned.
    const auto answer = [](Link& link, int count) {
        return std::string(link.response().begin(), link.response().begin() + count);
    };
    struct Run {
        Arguments options;
        bool byHand;         // the control line puts the document in
        std::string answer;  // the held authentication's
    };
    // First run: the pipe puts the document in by hand, so the authentication succeeds; second
    // run: the document comes in by itself after --insert-after 50, but --jam makes the held
    // authentication fail.
    const Run runs[] = {
        {{"--control", ""},
         true,
         "\x06"
         "00000"},
        {{"--insert-after", "50", "--jam"},
         false,
         "\x06"
         "04700"},
    };
    for (const Run& run : runs) {
        QTemporaryDir dir;
        const std::string linkPath = dir.filePath(QStringLiteral("ttyKR")).toStdString();
        const std::string pipe = dir.filePath(QStringLiteral("control")).toStdString();
        Arguments arguments = {"--model", "ORBE 3", "--link", linkPath};
        for (const std::string& option : run.options) {
            // Empty options become this run's pipe path, which exists only with this run's
            // temporary directory.
            arguments.push_back(option.empty() ? pipe : option);
        }
        SCOPED_TRACE(joined(arguments));
        ChildProcess sim(kProgram, arguments);
        ASSERT_EQ(sim.readLine(5000).value_or("").rfind("/dev/", 0), 0u) << sim.errors();
        PortMap map;
        map.setPath(5, linkPath);
        DevicePortOpener opener(map);
        RecordingMessages messages;
        Link link(opener, systemClock(), messages);
        ASSERT_EQ(link.OpenPort("COM5", 9600), 0) << link.lastOpenError();

        send(link, authentication);
        // With no document in yet, a short wait gets nothing: the authentication is held, not
        // refused.
        if (run.byHand) {
            EXPECT_EQ(link.ReadResponse(WaitShort), 0);
            control(pipe, "insert");
            EXPECT_EQ(sim.readLine(3000), "ok");
        }
        EXPECT_EQ(answer(link, link.ReadResponse(WaitDefault)), run.answer);
        // The CAN is answered with success in both runs and clears the jam.
        send(link, "\x18");
        EXPECT_EQ(answer(link, link.ReadResponse(WaitDefault)),
                  "\x06"
                  "00000");
        send(link, authentication);  // the document is still in, the jam gone
        EXPECT_EQ(answer(link, link.ReadResponse(WaitDefault)),
                  "\x06"
                  "00000");
        link.ClosePort();
        sim.signal(SIGTERM);
        EXPECT_EQ(sim.wait(3000), 0);
    }
}

TEST(SimProgram, RefusesToReplaceAFileThatIsNoLink) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    // --link names an ordinary file: the program exits with 1, and the file keeps its content
    // rather than being replaced by a link.
    ChildProcess sim(kProgram, {"--model", "KR-35 H", "--link", path.toStdString()});
    EXPECT_EQ(sim.wait(5000), 1);
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

TEST(SimProgram, WrongUsageExitsWithTwo) {
    // Each case is refused before serving: a missing or unknown model, a stray argument, an
    // unsupported speed, or a malformed value; each exits with 2, with error output beginning with
    // the program's name.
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
        {"--model", "ORBE 3", "--insert-after", "soon"},
        {"--model", "ORBE 3", "--remove-after", "-1"},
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
    // Besides the options, the help names the control lines insert and remove and model names,
    // some with spaces in them.
    for (const char* option :
         {"--model",    "--speed",  "--link",         "--firmware",     "--mit",
          "--log",      "--silent", "--slow",         "--split",        "--error",
          "--register", "--status", "--insert-after", "--remove-after", "--jam",
          "insert",     "remove",   "KR-03",          "KR-11 USB",      "ORBE 2"}) {
        EXPECT_NE(sim.output().find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace toolkr::testing
