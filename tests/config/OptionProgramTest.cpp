// toolkr-cli as a program against toolkr-sim: the options, the header and the logo as an
// integrator scripts them.

#include "support/ChildProcess.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// Runs toolkr-sim and toolkr-cli as child processes. start must run before cli, because cli passes
// link_ as the port and only start sets it.
class OptionPrograms : public ::testing::Test {
  protected:
    void start(std::vector<std::string> extra) {
        // The link lives in the fixture's temporary directory, so each test gets its own and it
        // disappears with the fixture.
        link_ = dir_.filePath(QStringLiteral("kr")).toStdString();
        std::vector<std::string> args = {"--model", "KR-35 H", "--link", link_};
        args.insert(args.end(), extra.begin(), extra.end());
        simulator_ = std::make_unique<ChildProcess>(TOOLKR_SIM_PROGRAM, args);
        ASSERT_TRUE(simulator_->started());
        // The simulator's first output line is taken as the sign that the link is ready. Waiting
        // up to 10 s for it keeps the first cli run from racing the simulator's startup.
        ASSERT_TRUE(simulator_->readLine(10000).has_value()) << simulator_->errors();
    }

    ChildProcess cli(std::vector<std::string> arguments) {
        // Port and speed are appended after the command's own arguments.
        arguments.insert(arguments.end(), {"--port", link_, "--speed", "9600"});
        return ChildProcess(TOOLKR_CLI_PROGRAM, std::move(arguments));
    }

    QTemporaryDir dir_;
    std::string link_;
    std::unique_ptr<ChildProcess> simulator_;
};

TEST_F(OptionPrograms, OptionsAndHeaderShowInOptionShow) {
    start({"--mit"});
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"option", "decimals", "2", "3"},
          {"option", "operator", "MARIA"},
          {"option", "emulation", "KR-03", "CP850"},
          {"header", "set", "LOJA <N>X</N>", "--address", "RUA A, 1"}}) {
        ChildProcess run = cli(args);
        // Each setting is a separate cli run that must exit 0 before option show reads all of them
        // back.
        EXPECT_EQ(run.wait(30000), 0) << args[1] << ": " << run.errors();
    }
    ChildProcess show = cli({"option", "show"});
    ASSERT_EQ(show.wait(30000), 0) << show.errors();
    for (const char* line :
         {"Nº. casas Qtde: 2\n", "Nº. casas Valor: 3\n", "Identificação do Operador: MARIA\n",
          "Emulação: KR-03\n", "Página de código: CP 850\n", "Razão Social: LOJA <N>X</N>\n",
          "Endereço/Tel: RUA A, 1\n"}) {
        // Each expected line is searched for anywhere in the output, so their order in option show
        // is not checked.
        EXPECT_NE(show.output().find(line), std::string::npos) << line << show.output();
    }
}

TEST_F(OptionPrograms, OutsideMitThePrinterRefuses) {
    start({});
    ChildProcess run = cli({"option", "printing", "--issqn-discount", "off"});
    // Without --mit the simulator refuses, and the cli reports this as exit code 1 with the
    // printer's message on its error output.
    EXPECT_EQ(run.wait(30000), 1);
    EXPECT_NE(run.errors().find("Operação habilitada apenas em MIT"), std::string::npos)
        << run.errors();
}

TEST_F(OptionPrograms, EmulationRefusalOfTheSimulator) {
    // The --error argument makes the simulator refuse the emulation command with code 27, and the
    // cli passes that code on in its message.
    start({"--error", "ESC190=27"});
    ChildProcess run = cli({"option", "emulation", "KR-070", "ISO-8859-1"});
    EXPECT_EQ(run.wait(30000), 1);
    EXPECT_NE(run.errors().find("Código de Erro (Modo 2): 27"), std::string::npos) << run.errors();
}

TEST_F(OptionPrograms, LogoRoundTripComparesEqual) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    const QString compare = QStandardPaths::findExecutable(QStringLiteral("compare"));
    // The test needs ImageMagick's convert and compare on the PATH and fails at once without them.
    ASSERT_FALSE(convert.isEmpty() || compare.isEmpty())
        << "ImageMagick's convert and compare are missing: scripts/setup.sh installs the "
           "imagemagick package";
    const QString logo = dir_.filePath(QStringLiteral("logo.bmp"));
    // Draws a 576 by 100 monochrome image, white with a black rectangle, as the logo to convert.
    ASSERT_EQ(QProcess::execute(convert, {"-size", "576x100", "xc:white", "-fill", "black", "-draw",
                                          "rectangle 20,20 300,80", "-monochrome", logo}),
              0);
    const std::string bin = dir_.filePath(QStringLiteral("logo.bin")).toStdString();
    // logo convert needs no printer, so it runs before start and without the port arguments cli
    // would add.
    ChildProcess converted =
        ChildProcess(TOOLKR_CLI_PROGRAM, {"logo", "convert", logo.toStdString(), bin});
    ASSERT_EQ(converted.wait(30000), 0) << converted.errors();

    // A printer that starts with that logo answers it back.
    start({"--mit", "--logo", bin});
    ChildProcess check = cli({"logo", "check", logo.toStdString()});
    ASSERT_EQ(check.wait(30000), 0) << check.errors();
    // check reports the stored logo's dimensions, matching the 576 by 100 image drawn above.
    EXPECT_EQ(check.output(), "576 x 100 TOPO\n");
    const QString back = dir_.filePath(QStringLiteral("back.bmp"));
    ChildProcess read = cli({"logo", "read", back.toStdString()});
    ASSERT_EQ(read.wait(60000), 0) << read.errors();
    EXPECT_NE(read.errors().find("Aviso: Logotipo recebido!"), std::string::npos);
    QProcess process;
    // compare with the AE metric writes the count of differing pixels to standard error; "0" means
    // the logo read back equals the one drawn.
    process.start(compare, {"-metric", "AE", logo, back, "null:"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(QString::fromLatin1(process.readAllStandardError()).trimmed(), QStringLiteral("0"));

    // Sending the same logo again must also succeed against the running simulator.
    ChildProcess send = cli({"logo", "send", logo.toStdString()});
    ASSERT_EQ(send.wait(60000), 0) << send.errors();
    EXPECT_NE(send.errors().find("Aviso: Logotipo enviado!"), std::string::npos);
}

}  // namespace
}  // namespace toolkr::testing
