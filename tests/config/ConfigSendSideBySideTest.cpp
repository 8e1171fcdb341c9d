// `config send` to several printers at once, in-process: three simulated KR-35 H in MIT and a
// fourth out of it, each on its own port, sharing nothing but the file.

#include "cli/CliRunner.h"
#include "config/ConfigFixture.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/ManualClock.h"
#include "support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>

namespace toolkr::testing {
namespace {

class SideBySide : public ::testing::Test {
  protected:
    SideBySide() {
        for (std::size_t i = 0; i < printers.size(); ++i) {
            printers[i].setRegister(78, "KV0501BR00000000000" + std::to_string(i + 1));
            printers[i].setMitMode(i != 3);
        }
    }

    // The question before sending is answered Yes, as --yes does on the console.
    int run(const QStringList& command) {
        messages.answer(true);
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{outStream, errStream, settings, &com1, &messages, &clock};
        return runCli(QStringList{"--speed", "9600", "--yes"} + command, environment);
    }
    QString write(const QByteArray& bytes) {
        const QString path = folder.filePath("loja.c2k");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString lineOf(const QString& start) const {
        for (const QString& line : out.split('\n')) {
            if (line.startsWith(start)) {
                return line;
            }
        }
        return {};
    }

    ManualClock clock{50};
    std::array<sim::SimPrinter, 4> printers{
        sim::SimPrinter(ModelKR35H, clock), sim::SimPrinter(ModelKR35H, clock),
        sim::SimPrinter(ModelKR35H, clock), sim::SimPrinter(ModelKR35H, clock)};
    // Each port leads to its own printer; a name not its own goes on to the next.
    sim::SimPortOpener com4{printers[3], "COM4"};
    sim::SimPortOpener com3{printers[2], "COM3", &com4};
    sim::SimPortOpener com2{printers[1], "COM2", &com3};
    sim::SimPortOpener com1{printers[0], "COM1", &com2};
    RecordingMessages messages;
    MemorySettingsStore settings;
    QTemporaryDir folder;
    QString out;
    QString err;
};

// The bench: two printers take the file, one refuses its report names, one is out of
// MIT; numbers go in port order, one copy per serial number, exit 1.
TEST_F(SideBySide, FourPortsEachWithItsOwnResult) {
    printers[2].failAlways(sim::CommandKey::fs('C', 205), 38);
    const QString copies = folder.filePath("copias");
    const int code =
        run({"config", "send", write(fixtureFile()), "--port", "COM1", "--port", "COM2", "--port",
             "COM3", "--port", "COM4", "--ecf", "001", "--increment", "--serial-copy", copies});
    EXPECT_EQ(code, 1) << out.toStdString() << err.toStdString()
                       << messages.errors().join(QLatin1Char(10)).toStdString();
    ASSERT_FALSE(out.isEmpty()) << err.toStdString()
                                << messages.errors().join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(messages.shown().front().text.startsWith("A configuração de 4 impressora(s)"));

    const struct {
        const char* port;
        const char* row;  // from the serial number to the step
    } rows[] = {
        {"COM1 | ", "KV0501BR000000000001 | 001 | ok | 17/17 | "},
        {"COM2 | ", "KV0501BR000000000002 | 002 | ok | 17/17 | "},
        {"COM3 | ", "KV0501BR000000000003 |  | recusado | 5/17 | "},
        {"COM4 | ", "não enviado | 0/17 | "},
    };
    for (const auto& row : rows) {
        const QString line = lineOf(QString::fromLatin1(row.port));
        EXPECT_TRUE(line.contains(QString::fromUtf8(row.row)))
            << row.port << line.toStdString() << "\n"
            << out.toStdString();
    }
    EXPECT_TRUE(out.contains("COM3: RG02: recusado (038 - Relatório gerencial já programado)\n"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("COM3: último enviado: FP07")) << out.toStdString();
    EXPECT_TRUE(messages.errors().contains("COM4: Coloque a impressora em MIT!"))
        << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(printers[3].receivedFrames().size() < 10);  // identified and asked, no more
    for (const auto& frame : printers[3].receivedFrames()) {
        EXPECT_FALSE(frame.size() > 2 && frame[0] == 0x1C && frame[1] == 'M') << "sent FS M";
    }
    EXPECT_EQ(printers[0].registerText(107).substr(0, 3), "001");
    EXPECT_EQ(printers[1].registerText(107).substr(0, 3), "002");

    const QStringList made = QDir(copies).entryList(QDir::Files);
    EXPECT_EQ(made, (QStringList{"NSKV0501BR000000000001.c2k", "NSKV0501BR000000000002.c2k"}));
    for (const char* ecf : {"001", "002"}) {
        QByteArray expected = fixtureFile();
        put(expected, 1579, ecf);
        EXPECT_EQ(read(QDir(copies).filePath(
                      QStringLiteral("NSKV0501BR00000000000%1.c2k").arg(QChar(ecf[2])))),
                  expected)
            << ecf;
    }
}

// Two printers with one serial number: both are programmed, only the first gets a copy.
TEST_F(SideBySide, ASerialSeenTwiceIsCopiedOnce) {
    printers[1].setRegister(78, "KV0501BR000000000001");
    const QString copies = folder.filePath("copias");
    EXPECT_EQ(run({"config", "send", write(fixtureFile()), "--port", "COM1", "--port", "COM2",
                   "--increment", "--serial-copy", copies}),
              0)
        << out.toStdString() << messages.errors().join('\n').toStdString();
    EXPECT_EQ(QDir(copies).entryList(QDir::Files), QStringList{"NSKV0501BR000000000001.c2k"});
    const QStringList notices = messages.notices();
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const QString& n) {
        return n.startsWith("COM2: número de série");
    })) << notices.join('\n').toStdString();
    EXPECT_TRUE(out.contains("Próximo ECF: 003")) << out.toStdString();
}

// Several ports only for `config send`, each once.
TEST_F(SideBySide, RepeatedPortsAreUsageErrors) {
    const QString file = write(fixtureFile());
    const std::pair<const char*, QStringList> cases[] = {
        {"a port twice", {"config", "send", file, "--port", "COM1", "--port", "COM1"}},
        {"another command", {"config", "save", file, "--port", "COM1", "--port", "COM2"}},
        {"a command for one printer", {"status", "--port", "COM1", "--port", "COM2"}},
    };
    for (const auto& [what, command] : cases) {
        EXPECT_EQ(run(command), 2) << what;
        EXPECT_TRUE(printers[0].receivedFrames().empty()) << what;
    }
}

}  // namespace
}  // namespace toolkr::testing
