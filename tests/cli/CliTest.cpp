/*
 * Drives runCli in-process against a ScriptedPeer, a pseudo printer whose answers come from a
 * lambda given each frame the tool writes. run() hands the tool string-backed streams, the
 * fixture's settings store and message recorder, and an optional clock. It returns the exit code
 * and the text written to stdout and stderr. The fixture lives for one test, so a second run in
 * the same test sees the settings the first one left, which the repair test relies on. printer()
 * is the answer function most tests share. Exit 0 is success, 1 a printer or file failure, and 2
 * wrong usage.
 */
#include "cli/CliRunner.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

using Bytes = ScriptedPeer::Bytes;

struct CliRun {
    int exit = -1;
    QString out;
    QString err;
};

class Cli : public ::testing::Test {
  protected:
    // `clock` runs the printer's time-outs; none: real time.
    CliRun run(const QStringList& arguments, Clock* clock = nullptr) {
        CliRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        // No opener is passed, so --port is given the peer's own device path rather than a mapped
        // COM name.
        CliEnvironment environment{out, err, settings, nullptr, &messages, clock};
        result.exit = runCli(arguments, environment);
        return result;
    }

    // A printer whose registers hold "010060" (082), a date (075), CNPJ and IE, and whose status
    // is `status`.
    static Bytes printer(const Bytes& frame, const std::string& status = "00000000000000") {
        // A register read is seven bytes: FS (28), 'R', one byte, three ASCII digits and a last
        // byte. The trace test shows the read of 082 as [FS]R[200]082[188]. The three digits
        // choose the answer.
        if (frame.size() == 7 && frame[0] == 28 && frame[1] == 'R') {
            const std::string reg(frame.begin() + 3, frame.begin() + 6);
            if (reg == "082")
                return ScriptedPeer::registerAnswer("010060");
            if (reg == "083")
                return ScriptedPeer::registerAnswer("010400");
            if (reg == "075")
                return ScriptedPeer::registerAnswer("05122026143005");
            if (reg == "090")
                return ScriptedPeer::registerAnswer("12.345.678/0001-90");
            if (reg == "091")
                return ScriptedPeer::registerAnswer("ISENTO              ");
            // Any other register answers the byte 0xC1, a space, its own number and 15 spaces, so
            // the output shows which register was read. For example, 092 prints as "Á 092"
            // followed by the padding.
            return ScriptedPeer::registerAnswer("\xC1 " + reg + std::string(15, ' '));
        }
        // A two-byte frame starting with 29 is the status poll, answered with the 14 characters
        // passed as status.
        if (frame.size() == 2 && frame[0] == 29) {
            return ScriptedPeer::statusAnswer(status);
        }
        // Any other FS frame is answered with "000" and its third byte echoed back.
        if (frame.size() > 3 && frame[0] == 28) {
            return ScriptedPeer::fsAnswer("000", frame[2]);
        }
        // Every other frame goes unanswered, which the tool meets as a time-out.
        return {};
    }

    MemorySettingsStore settings;
    RecordingMessages messages;
};

TEST_F(Cli, ReadsARegisterAsText) {
    ScriptedPeer peer([](const Bytes& frame) { return printer(frame); });
    const CliRun result = run({"--port", QString::fromStdString(peer.devicePath()), "--speed",
                               "9600", "register", "092"});
    // stderr is streamed into the failure message so that a broken run shows its reason.
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    // The printer's Windows-1252 byte 0xC1 comes out as "Á".
    EXPECT_EQ(result.out, QStringLiteral("Á 092               \n"));
    // The line runs at the speed given by --speed, with no search for another.
    EXPECT_EQ(peer.lineSpeed(), 9600);
}

// A damaged settings file is told once and put right; the command runs as asked.
TEST_F(Cli, DamagedSettingsAreToldOnceAndRepaired) {
    ScriptedPeer peer([](const Bytes& frame) { return printer(frame); });
    settings.strings[QStringLiteral("LinhaDeComando/UltimaPorta")] = QStringLiteral("/dev/ttyS0");
    // 7 is not a speed the tool takes. The first run therefore reports the key with its stored
    // value in a notice.
    settings.ints[QStringLiteral("LinhaDeComando/UltimaVelocidade")] = 7;
    const QStringList command = {
        "--port", QString::fromStdString(peer.devicePath()), "--speed", "9600", "register", "082"};
    EXPECT_EQ(run(command).exit, 0);
    ASSERT_EQ(messages.notices().size(), 1);
    EXPECT_TRUE(messages.notices().first().contains(
        QStringLiteral("LinhaDeComando/UltimaVelocidade = \"7\"")))
        << messages.notices().first().toStdString();
    messages.clear();
    // This second run has nothing to report because the first wrote a valid value back into the
    // same store.
    EXPECT_EQ(run(command).exit, 0);
    EXPECT_TRUE(messages.notices().isEmpty());
}

TEST_F(Cli, StatusListsNibblesThenLabels) {
    ScriptedPeer peer([](const Bytes& frame) { return printer(frame, "A0000000000000"); });
    const CliRun result = run({"--port", QString::fromStdString(peer.devicePath()), "status"});
    EXPECT_EQ(result.exit, 0);
    // The 14 status characters print one per field, followed by the labels the status sets.
    // Register 075's "05122026143005" is reformatted as 05/12/2026 14:30:05. IM comes from the
    // fallback answer for 092.
    EXPECT_EQ(result.out, QStringLiteral("A 0 0 0 0 0 0 0 0 0 0 0 0 0\nEm MIT\nMF ausente\n"
                                         "Data do último registro na MF: 05/12/2026 14:30:05\n"
                                         "CNPJ: 12.345.678/0001-90\nIE: ISENTO              \n"
                                         "IM: Á 092               \n"));
}

TEST_F(Cli, SilentPrinterExitsWithOne) {
    ScriptedPeer peer([](const Bytes&) { return Bytes{}; });
    const QString port = QString::fromStdString(peer.devicePath());
    // With a speed the port is used as it is and the status poll finds nobody; without one
    // the search finds no printer.
    const std::pair<QStringList, QString> cases[] = {
        {{"--port", port, "--speed", "9600", "status"}, QStringLiteral("ERRO DE COMUNICAÇÃO!")},
        {{"--port", port, "status"}, QStringLiteral("Não existe impressora!")},
        // Not the time-out filler "9" as the register's value.
        {{"--port", port, "--speed", "9600", "register", "082"},
         QStringLiteral("ERRO DE COMUNICAÇÃO!")},
    };
    // Each case gets cleared messages and a fresh clock, so the single error checked belongs to
    // that run alone.
    for (const auto& [arguments, message] : cases) {
        messages.clear();
        ScaledClock clock(20);  // the time-outs of the silent printer
        EXPECT_EQ(run(arguments, &clock).exit, 1);
        EXPECT_EQ(messages.errors(), QStringList{message});
    }
}

// Answers that are not whole are not printed as values: a status of other bytes than
// hexadecimal digits, a printer that answers the status but none of the registers.
TEST_F(Cli, StatusWithGarbageOrMissingRegistersExitsWithOne) {
    const std::pair<const char*, ScriptedPeer::Answer> cases[] = {
        {"garbled status", [](const Bytes& frame) { return printer(frame, "A0Z0000000000?"); }},
        {"registers silent",
         [](const Bytes& frame) {
             // Only the two-byte status poll gets an answer, so every register read times out.
             return frame.size() == 2 ? printer(frame, "00000000000000") : Bytes{};
         }},
    };
    for (const auto& [what, answer] : cases) {
        ScriptedPeer peer(answer);
        messages.clear();
        ScaledClock clock(20);  // the silent register's time-out
        const CliRun result =
            run({"--port", QString::fromStdString(peer.devicePath()), "--speed", "9600", "status"},
                &clock);
        EXPECT_EQ(result.exit, 1) << what;
        // None of the status is printed when the register reads after it fail.
        EXPECT_EQ(result.out, QString()) << what;
        EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("ERRO DE COMUNICAÇÃO!")}) << what;
    }
}

// A trace on a full disk fails the run with the file and the system's reason, though the
// printer answered.
TEST_F(Cli, TraceThatCannotBeWrittenExitsWithOne) {
    ScriptedPeer peer([](const Bytes& frame) { return printer(frame); });
    // /dev/full opens without error, but every write fails with ENOSPC. The system's text for that
    // error ends the message, after the path, with CR LF between the parts.
    const CliRun result =
        run({"--trace", "/dev/full", "--port", QString::fromStdString(peer.devicePath()), "--speed",
             "9600", "register", "082"});
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(messages.errors(),
              QStringList{QStringLiteral("Não foi possível gravar o arquivo\r\n"
                                         "/dev/full\r\nNo space left on device")});
}

TEST_F(Cli, DetectIdentifiesThePrinter) {
    ScriptedPeer peer(
        [](const Bytes& frame) {
            // Only register reads are answered, and the status poll gets silence.
            if (frame.size() == 7 && frame[1] == 'R') {
                const std::string reg(frame.begin() + 3, frame.begin() + 6);
                if (reg == "082")
                    return ScriptedPeer::registerAnswer("010060");
                if (reg == "078")
                    return ScriptedPeer::registerAnswer("KV35HBR0000000000042");
                if (reg == "083")
                    return ScriptedPeer::registerAnswer("010400");
                if (reg == "107")
                    return ScriptedPeer::registerAnswer("001");
                if (reg == "144")
                    return ScriptedPeer::registerAnswer("0");
            }
            return Bytes{};
        },
        57600);
    const QString port = QString::fromStdString(peer.devicePath());
    const CliRun result = run({"--port", port, "detect"});
    EXPECT_EQ(result.exit, 0);
    // Register 083's "010400" is shown as SB V.01.04.00, 107's "001" as the ECF number, and 144's
    // "0" as "Porta Fisco".
    EXPECT_EQ(result.out,
              QStringLiteral("Porta: %1\nVelocidade: 57600\nModelo: KR-35 H\n"
                             "Núm. Série: KV35HBR0000000000042\nSB: V.01.04.00\nNúm. ECF: 001\n"
                             "Impr: Porta Fisco\n")
                  .arg(port));
}

TEST_F(Cli, DetectWithoutPrinterIsOffline) {
    ScriptedPeer peer([](const Bytes&) { return Bytes{}; });
    const CliRun result = run({"--port", QString::fromStdString(peer.devicePath()), "detect"});
    EXPECT_EQ(result.exit, 1);
    // When nothing answers, detect prints " MODO OFFLINE" on stdout and exits with 1.
    EXPECT_EQ(result.out, QStringLiteral(" MODO OFFLINE\n"));
}

TEST_F(Cli, SpeedChangeIdentifiesThePrinterFirst) {
    ScriptedPeer peer([](const Bytes& frame) { return printer(frame); });
    const CliRun result =
        run({"--port", QString::fromStdString(peer.devicePath()), "speed", "115200"});
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    const auto frames = peer.frames();
    ASSERT_FALSE(frames.empty());
    // frames() keeps the frames in the order they were written. The first must therefore be the
    // 082 read, the same bytes the trace test shows, so the identification comes before the speed
    // command.
    EXPECT_EQ(frames.front(), (Bytes{28, 'R', 200, '0', '8', '2', 188}));
    EXPECT_EQ(frames.back()[3], '8');
}

TEST_F(Cli, WrongUsageExitsWithTwo) {
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"--port", "COM1", "register", "82"},
        {"--port", "COM1", "register", "0x2"},
        {"--port", "COM1", "speed", "14400"},
        {"--speed", "fast", "status"},
        {"--map", "COM40=/dev/null", "--port", "COM1", "status"},
        {"--port", "COM1", "status", "extra"},
    };
    for (const auto& arguments : cases) {
        // Every case must end in 2, and the joined arguments name the case that failed.
        EXPECT_EQ(run(arguments).exit, 2) << arguments.join(' ').toStdString();
    }
}

TEST_F(Cli, MissingDeviceIsNamed) {
    // --map ties COM9 to a path that does not exist, and the single error must name that path.
    const CliRun result = run({"--map", "COM9=/dev/nonexistent-kr", "--port", "COM9", "status"});
    EXPECT_EQ(result.exit, 1);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(QStringLiteral("/dev/nonexistent-kr")));
}

TEST_F(Cli, HelpListsEveryCommand) {
    const CliRun result = run({"--help"});
    EXPECT_EQ(result.exit, 0);
    for (const char* command : {"register", "status", "x-reading", "speed"}) {
        EXPECT_TRUE(result.out.contains(QLatin1String(command))) << command;
    }
}

TEST_F(Cli, TraceKeepsEveryExchange) {
    QTemporaryDir dir;
    // The trace goes into a temporary directory that is removed along with dir.
    const QString trace = dir.filePath(QStringLiteral("kr.trace"));
    ScriptedPeer peer([](const Bytes& frame) { return printer(frame); });
    ASSERT_EQ(run({"--trace", trace, "--port", QString::fromStdString(peer.devicePath()),
                   "register", "082"})
                  .exit,
              0);
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each exchange is one line: the direction, the bytes in hex, then the bytes as text. FS is
    // shown by name and other non-printable bytes by their decimal value in brackets.
    EXPECT_TRUE(text.contains(QStringLiteral(" TX 1C 52 C8 30 38 32 BC  [FS]R[200]082[188]\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral(" RX 06 30 30 30 30 30 31 30 30 36 30  [006]0000010060\n")));
}

}  // namespace
}  // namespace toolkr::testing
