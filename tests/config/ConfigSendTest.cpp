/*
 * Runs the CLI in-process against one simulated KR-35 H reached as COM1, putting "--port COM1
 * --speed 9600" in front of every command. send() sets the confirmation answer to Yes and adds
 * "config send"; run() takes a whole command and sets no answer itself. Each test writes the
 * fixture file, or a copy with single bytes changed by put, into the temporary folder. It then
 * checks the exit code, the recorded messages, the output and progress text, and the frames the
 * printer received. Several tests read the printer back with "config save" or "config diff" after
 * sending.
 */
#include "cli/CliRunner.h"
#include "config/ConfigFixture.h"
#include "config/ConfigRecord.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "service/ServiceFixture.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"
#include "support/RecordingMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

// toolkr-cli in-process against the simulated KR-35 H, in MIT unless told.
class ConfigSend : public ::testing::Test {
  protected:
    // The printer starts in MIT; a test that needs it out of MIT turns the mode off before
    // sending.
    ConfigSend() : printer(ModelKR35H, clock), opener(printer, "COM1") { printer.setMitMode(true); }

    // The question before sending is answered Yes, as --yes does on the console.
    int send(const QStringList& arguments) {
        // The Yes answer takes the place of --yes, which send() never passes.
        messages.answer(true);
        return run(QStringList{"config", "send"} + arguments);
    }
    int run(const QStringList& command) {
        // Both buffers are cleared on each call, so checks after a second run see only that run's
        // text.
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // The opener is the environment's only way to a port, so every frame the CLI sends reaches
        // this printer's receivedFrames().
        CliEnvironment environment{outStream, errStream, settings, &opener, &messages, &clock};
        return runCli(QStringList{"--port", "COM1", "--speed", "9600"} + command, environment);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    static QByteArray read(const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    PcClock clock;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    QTemporaryDir folder;
    QString out;
    QString err;
};

// With "-FP" the file's linked split goes to the printer too, so everything comes back.
TEST_F(ConfigSend, SendThenSaveGivesTheSameBytes) {
    const QByteArray file = fixtureFile();
    const QString source = write("loja.c2k", file);
    // With --fp the file's linked split is sent too; without it the printer keeps its own, as
    // WithoutTheSwitchTheLinkedSplitStartsAt02 shows.
    ASSERT_EQ(send({source, "--fp"}), 0)
        << messages.errors().join('\n').toStdString() << out.toStdString();
    EXPECT_TRUE(err.contains("COM1: passo 4/17 Formas de pagamento")) << err.toStdString();
    EXPECT_TRUE(err.contains("COM1: passo 17/17")) << err.toStdString();
    EXPECT_TRUE(messages.notices().contains("Iniciação executada com sucesso!"));
    // Neighbours skipped for one reason share a line; the summary row counts every item.
    EXPECT_TRUE(out.contains("COM1: FP08 a FP20: ignorado (em branco)\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("COM1: RG03 a RG20: ignorado (em branco)\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("COM1: Alíquota 03 a Alíquota 16: ignorado (vazia)\n"));

    ASSERT_EQ(run({"config", "save", path("back.c2k")}), 0)
        << messages.errors().join('\n').toStdString();
    const QByteArray back = read(path("back.c2k"));
    // The size is checked first, and then each byte in turn, so a failure names the first offset
    // that differs.
    ASSERT_EQ(back.size(), file.size());
    for (int i = 0; i < file.size(); ++i) {
        ASSERT_EQ(back[i], file[i]) << "byte " << i;
    }
}

TEST_F(ConfigSend, OutOfMitNothingIsSent) {
    // Out of MIT the run ends with exit 1 before any step, so no "passo" progress line is written.
    printer.setMitMode(false);
    EXPECT_EQ(send({write("loja.c2k", fixtureFile())}), 1);
    EXPECT_EQ(messages.errors().last(), "Coloque a impressora em MIT!");
    EXPECT_FALSE(err.contains("passo"));
}

TEST_F(ConfigSend, WithoutYesNothingIsOpened) {
    // run() sets no answer and the command has no --yes, so the run exits 1 without a single frame
    // reaching the printer.
    EXPECT_EQ(run({"config", "send", write("loja.c2k", fixtureFile())}), 1);
    EXPECT_TRUE(printer.receivedFrames().empty());
}

TEST_F(ConfigSend, TheIncrementAndTheSerialCopy) {
    const QString copies = path("copias");
    // With 999 and --increment the next number wraps to 001, while the copy keeps 999 at byte
    // 1579, where the file holds the ECF number.
    ASSERT_EQ(send({write("loja.c2k", fixtureFile()), "--ecf", "999", "--increment",
                    "--serial-copy", copies}),
              0)
        << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(out.contains("Próximo ECF: 001")) << out.toStdString();
    const QStringList made = QDir(copies).entryList(QDir::Files);
    ASSERT_EQ(made.size(), 1);
    // The copy's name is built from the printer's serial number; the checks require the NS prefix,
    // the .c2k suffix and no spaces.
    EXPECT_TRUE(made[0].startsWith("NS") && made[0].endsWith(".c2k") && !made[0].contains(' '))
        << made[0].toStdString();
    QByteArray expected = fixtureFile();
    put(expected, 1579, "999");
    EXPECT_EQ(read(QDir(copies).filePath(made[0])), expected);
}

TEST_F(ConfigSend, DiffAfterSendingFindsNothingThenOneLinePerChange) {
    const QString source = write("loja.c2k", fixtureFile());
    ASSERT_EQ(send({source, "--fp"}), 0) << messages.errors().join('\n').toStdString();
    // Right after a --fp send, the printer matches the file, so diff exits 0 and prints only the
    // "no difference" line.
    ASSERT_EQ(run({"config", "diff", source}), 0) << out.toStdString();
    EXPECT_EQ(out, "Nenhuma diferença.\n");

    QByteArray other = fixtureFile();
    // This changes FP07's name from PIX to CHEQUE; byte 1292 changes the document separation from
    // 03 to 04.
    put(other, 215, "VCHEQUE         ;");
    put(other, 1292, "04");
    put(other, 1579, "123");  // the ECF number is not compared
    // Differences give exit 1 and one line per changed field; the changed ECF number adds no line.
    ASSERT_EQ(run({"config", "diff", write("outra.c2k", other)}), 1);
    EXPECT_EQ(out.split('\n', Qt::SkipEmptyParts),
              (QStringList{"Formas de Pagamento FP07: impressora \"PIX\" | arquivo \"CHEQUE\"",
                           "Configurações 2, Separação entre documentos: impressora \"03\" | "
                           "arquivo \"04\""}));
}

// Without "-FP" the printer links from 02 on whatever the file says: the one departure.
TEST_F(ConfigSend, WithoutTheSwitchTheLinkedSplitStartsAt02) {
    ASSERT_EQ(send({write("loja.c2k", fixtureFile())}), 0)
        << messages.errors().join('\n').toStdString();
    ASSERT_EQ(run({"config", "save", path("back.c2k")}), 0);
    QByteArray expected = fixtureFile();
    // k runs from 1 to 5, so the saved file has 'V' at bytes 130, 147, 164, 181 and 198, entries
    // 17 bytes apart, and matches the fixture everywhere else.
    for (int k = 1; k < 6; ++k) {
        put(expected, 113 + 17 * k, "V");
    }
    EXPECT_EQ(read(path("back.c2k")), expected);
}

TEST_F(ConfigSend, APrinterWithoutATaxpayerIsRefusedBeforeAnythingIsSent) {
    // The simulator raises the status bit for a missing taxpayer; the CLI must read it and stop
    // before programming.
    printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, true); });
    EXPECT_EQ(send({write("loja.c2k", fixtureFile())}), 1);
    EXPECT_EQ(messages.errors().last(),
              "COM1: nenhum usuário gravado na impressora; grave o usuário e repita.");
    // Frames may still go to identify the printer; only a frame starting with FS 'M' counts as
    // sending.
    for (const auto& frame : printer.receivedFrames()) {
        EXPECT_FALSE(frame.size() > 2 && frame[0] == 0x1C && frame[1] == 'M') << "sent FS M";
    }
}

TEST_F(ConfigSend, AMalformedFileOpensNothing) {
    QByteArray bad = fixtureFile();
    // Byte 1297 holds the cut type, and '3' falls outside 0 to 2; the file is checked before the
    // port opens, so no frames arrive.
    put(bad, 1297, "3");
    EXPECT_EQ(send({write("ruim.c2k", bad)}), 1);
    EXPECT_EQ(messages.errors().last(),
              "Arquivo de configuração inválido!\r\nConfigurações 2, Tipo de corte (byte 1297): "
              "\"3\", esperado 0, 1 ou 2");
    EXPECT_TRUE(printer.receivedFrames().empty());
}

}  // namespace
}  // namespace toolkr::testing
