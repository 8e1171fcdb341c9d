/*
 * Drives the command-line tool in-process through runCli against a simulated printer. Each run
 * gets fresh output and error strings, the shared settings, port opener, message recorder and
 * clock, plus the port and speed arguments. The fixture's printer keeps its registers between
 * runs, so a value set by one command can be read by a later one. The tests cover option display
 * as text and JSON, exit codes, cut kinds by model, the training header and the logo subcommands.
 */
#include "cli/CliRunner.h"
#include "config/LogoBmpBuilder.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

// Exit code and the text written to standard output and standard error during one run.
struct OptionCliRun {
    int exit = -1;
    QString out;
    QString err;
};

// toolkr-cli in-process against one simulated printer that keeps its state between runs.
class OptionCli : public ::testing::Test {
  protected:
    OptionCliRun run(QStringList arguments) {
        OptionCliRun result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        CliEnvironment environment{out, err, settings, &opener, &messages, &clock};
        // Every run targets COM3 at 9600, the port the opener serves.
        arguments << QStringLiteral("--port") << QStringLiteral("COM3") << QStringLiteral("--speed")
                  << QStringLiteral("9600");
        // Cleared per run, so the errors and notices checked afterwards belong to this run alone.
        messages.clear();
        result.exit = runCli(arguments, environment);
        return result;
    }

    sim::SimPrinter printer{ModelKR35H};
    sim::SimPortOpener opener{printer, "COM3"};
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
};

// The eleven commands run in order in MIT mode, each expected to exit 0, and "option show" must
// then print a line for each stored value. For example, "emulation KR-03 CP850" shows as the
// emulation and as code page "CP 850", and the two --address values join with " / ".
TEST_F(OptionCli, ProgrammedOptionsShowInOptionShow) {
    printer.setMitMode(true);
    const QStringList sends[] = {
        {"option", "decimals", "2", "3"},
        {"option", "operator", "MARIA"},
        {"option", "emulation", "KR-03", "CP850"},
        {"header", "set", "LOJA <N>X</N>", "--address", "RUA A, 1", "--address", "CENTRO"},
        {"option", "app-name", "PDV 1"},
        {"option", "store-id", "L7"},
        {"option", "currency-names", "Dolar", "Dolares", "Cent", "Cents"},
        {"option", "printing", "--one-line", "on", "--value-zero", "on"},
        {"option", "document", "--separation", "03", "--guillotine", "partial"},
        {"option", "daylight-saving", "on"},
        {"option", "currency-symbol", "US"},
    };
    for (const QStringList& args : sends) {
        const OptionCliRun result = run(args);
        EXPECT_EQ(result.exit, 0) << args.join(' ').toStdString() << ": "
                                  << messages.errors().join('|').toStdString()
                                  << result.err.toStdString();
    }
    const OptionCliRun shown = run({"option", "show"});
    ASSERT_EQ(shown.exit, 0);
    // Whole lines are compared, so a label and its value must appear together on one line.
    const QStringList lines = shown.out.split('\n');
    for (const char* line :
         {"Nº. casas Qtde: 2", "Nº. casas Valor: 3", "Identificação do Operador: MARIA",
          "Emulação: KR-03", "Página de código: CP 850", "Razão Social: LOJA <N>X</N>",
          "Endereço/Tel: RUA A, 1 / CENTRO", "Nome do Programa Aplicativo: PDV 1",
          "Identificação da Loja: L7", "Nome singular: Dolar", "Fração plural: Cents",
          "Descrição em 1 linha: sim", "Imprime 3º zero não signif. no Valor: sim",
          "Separação entre documentos: 03", "Guilhotina habilitada: sim", "Corte: Corte Parcial",
          "Horário de Verão: sim", "Descrição Moeda: US"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
}

// Nothing is programmed first, so these are the simulator's own values, grouped under the
// operator, config1, config2 and header objects.
TEST_F(OptionCli, JsonDocumentsTheTabs) {
    const OptionCliRun result = run({"option", "show", "--json"});
    ASSERT_EQ(result.exit, 0);
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8()).object();
    EXPECT_TRUE(json.value("ok").toBool());
    EXPECT_EQ(json.value("operator").toObject().value("emulation").toString(), "KR-070");
    EXPECT_EQ(json.value("config2").toObject().value("guillotine").toString(), "total");
    EXPECT_EQ(json.value("header").toObject().value("company").toString(), "KORVEN SIMULADOR LTDA");
    EXPECT_EQ(json.value("config1").toObject().value("currencyNames").toArray().size(), 4);
}

// Exit 1 marks what the printer refuses (outside MIT, or a command it does not support) and exit 2
// a bad argument. The text may land on stderr or in a message box, so both are searched.
TEST_F(OptionCli, ExitCodes) {
    struct Case {
        QStringList args;
        bool mit;
        int exit;
        const char* said;  // in stderr or a message box
    };
    const Case cases[] = {
        {{"option", "printing", "--issqn-discount", "off"},
         false,
         1,
         "Operação habilitada apenas em MIT"},
        {{"option", "calculation", "round"}, true, 1, "Comando não suportado"},
        {{"option", "decimals", "5", "2"}, true, 2, "QTDE de 2 a 4"},
        {{"option", "decimals", "3", "4"}, true, 2, "VALOR 2 ou 3"},
        {{"option", "operator", QString(21, 'A')}, true, 2, "máximo é 20"},
        {{"option", "app-name", QString(43, 'A')}, true, 2, "máximo é 42"},
        {{"option", "printing", "--one-line", "yes"}, true, 2, "on ou off"},
        {{"option", "document", "--separation", "123"}, true, 2, "00 a 99"},
        {{"option", "emulation", "KR-99", "CP850"}, true, 2, "KR-070 ou KR-03"},
        {{"option", "currency-names", "Real"}, true, 2, "quatro nomes"},
        {{"option", "nothing"}, true, 2, "option SUBCOMANDO"},
        {{"header", "set", "LOJA"}, true, 2, "--address"},
        {{"header", "set", QString(49, 'A'), "--address", "R"}, true, 2, "máximo é 48"},
    };
    for (const Case& c : cases) {
        // MIT is set per case because the printer is shared by all cases.
        printer.setMitMode(c.mit);
        const OptionCliRun result = run(c.args);
        EXPECT_EQ(result.exit, c.exit) << c.args.join(' ').toStdString();
        const QString said = result.err + messages.errors().join('\n');
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said)))
            << c.args.join(' ').toStdString() << ": " << said.toStdString();
    }
}

// Partial and total cuts exist only from model 4 on.
TEST(OptionCliModels, CutKindsNeedModelFour) {
    // Builds its own environment on a KR-11 USB model instead of using the fixture's printer.
    sim::SimPrinter printer{ModelKR11Usb};
    sim::SimPortOpener opener{printer, "COM3"};
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliEnvironment environment{outStream, errStream, settings, &opener, &messages, &clock};
    const QStringList common = {"--port", "COM3", "--speed", "9600"};
    // "total" is a bad argument on this model, while "on" is accepted and stores "1" in register
    // 113. The calculation option, rejected on the fixture's model in ExitCodes, is accepted here
    // and stores "1" in register 165.
    EXPECT_EQ(
        runCli(QStringList{"option", "document", "--guillotine", "total"} + common, environment),
        2);
    EXPECT_EQ(runCli(QStringList{"option", "document", "--guillotine", "on"} + common, environment),
              0)
        << messages.errors().join('|').toStdString();
    EXPECT_EQ(printer.registerText(113), "1");
    EXPECT_EQ(runCli(QStringList{"option", "calculation", "truncate"} + common, environment), 0);
    EXPECT_EQ(printer.registerText(165), "1");
}

TEST_F(OptionCli, TrainingPrinterGetsTheTrainingHeader) {
    // This value in register 90 makes setting the header store the fixed training text in register
    // 132 instead of the given name and address, with one notice shown.
    printer.setRegister(90, "11.111.111/1111-11");
    const OptionCliRun result = run({"header", "set", "LOJA", "--address", "RUA"});
    EXPECT_EQ(result.exit, 0);
    EXPECT_EQ(messages.notices().size(), 1);
    EXPECT_EQ(printer.registerText(132),
              "ECF AUTORIZADO EXCLUSIVAMENTE P/ TREIN/DESENV.\n\xFF\xFFSEM VALOR FISCAL\xFF");
}

// Writes a default-drawn picture of the given size and returns its path.
QString writeBmp(const QTemporaryDir& dir, const char* name, int width, int height) {
    BmpDrawing drawing;
    drawing.width = width;
    drawing.height = height;
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(makeBmp(drawing));
    return path;
}

TEST_F(OptionCli, LogoCommands) {
    QTemporaryDir dir;
    const QString top = writeBmp(dir, "top.bmp", 576, 100);
    const QString side = writeBmp(dir, "side.BMP", 200, 168);
    const QString tall = writeBmp(dir, "tall.bmp", 576, 59);
    const QString bin = dir.filePath(QStringLiteral("top.bin"));
    struct Case {
        QStringList args;
        int exit;
        const char* out;   // in stdout, or nullptr
        const char* said;  // in stderr or a message, or nullptr
    };
    // The cases run in order, since "convert" writes top.bin before "check" and "send" use it. A
    // 576 x 59 picture is a valid top logo but too tall for promotional bitmap 2. x.png is refused
    // by its ending, although no such file exists. A .bin with --bitmap and bitmap 6 are bad
    // arguments, and sending outside MIT exits 1.
    const Case cases[] = {
        {{"logo", "check", top}, 0, "576 x 100 TOPO", nullptr},
        {{"logo", "check", side}, 0, "200 x 168 LATERAL", nullptr},
        {{"logo", "check", tall, "--bitmap", "2"}, 1, nullptr, "PERMITIDO: 576 (fixo) x 58(máx)."},
        {{"logo", "check", tall}, 0, "576 x 59 TOPO", nullptr},
        {{"logo", "check", dir.path() + "/none.bmp"},
         1,
         nullptr,
         "Não foi possível abrir o arquivo"},
        {{"logo", "check", dir.path() + "/x.png"}, 1, nullptr, "Arquivo não é do tipo BMP!"},
        {{"logo", "convert", top, bin}, 0, nullptr, nullptr},
        {{"logo", "check", bin}, 0, "Arquivo de logotipo válido", nullptr},
        {{"logo", "send", bin, "--bitmap", "1"}, 2, nullptr, ".bin"},
        {{"logo", "send", top, "--bitmap", "6"}, 2, nullptr, "1 a 5"},
        {{"logo", "send", top}, 1, nullptr, "Coloque a impressora em MIT!"},
    };
    for (const Case& c : cases) {
        const OptionCliRun result = run(c.args);
        EXPECT_EQ(result.exit, c.exit) << c.args.join(' ').toStdString();
        if (c.out != nullptr) {
            EXPECT_TRUE(result.out.contains(QString::fromUtf8(c.out)))
                << c.args.join(' ').toStdString() << ": " << result.out.toStdString();
        }
        if (c.said != nullptr) {
            const QString said = result.err + messages.errors().join('\n');
            EXPECT_TRUE(said.contains(QString::fromUtf8(c.said)))
                << c.args.join(' ').toStdString() << ": " << said.toStdString();
        }
    }
    // 576 x 100 converts to the 21623-byte upload.
    EXPECT_EQ(QFile(bin).size(), 21623);

    // In MIT the stored upload is sent and read back as a 576 x 100 BMP, then the side picture is
    // sent as bitmap 4.
    printer.setMitMode(true);
    EXPECT_EQ(run({"logo", "send", bin}).exit, 0);
    EXPECT_EQ(messages.notices(), QStringList{QStringLiteral("Logotipo enviado!")});
    const QString back = dir.filePath(QStringLiteral("back.bmp"));
    EXPECT_EQ(run({"logo", "read", back}).exit, 0);
    EXPECT_EQ(messages.notices(), QStringList{QStringLiteral("Logotipo recebido!")});
    EXPECT_EQ(QImage(back).size(), QSize(576, 100));
    EXPECT_EQ(run({"logo", "send", side, "--bitmap", "4"}).exit, 0);
}

TEST_F(OptionCli, HelpLogoPrintsTheHelpText) {
    OptionCliRun result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CliEnvironment environment{out, err, settings, &opener, &messages, &clock};
    result.exit = runCli({"help", "logo"}, environment);
    // The streams buffer their text, so they are flushed before the strings are read.
    out.flush();
    err.flush();
    EXPECT_TRUE(
        (result.out + result.err).contains(QStringLiteral("TOPO: 576 (fixo) x 100 (máx.) pixels")))
        << result.out.toStdString() << result.err.toStdString();
}

}  // namespace
}  // namespace toolkr::testing
