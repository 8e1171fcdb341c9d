// toolkr-cli as a program against toolkr-sim serving a pseudo-terminal, as a technician
// would run them in two shells.

#include "support/ChildProcess.h"
#include "support/Samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <thread>

namespace toolkr::testing {
namespace {

// Each test gets its own simulator child, linked on a path inside a fresh temporary folder, so no
// two tests share a device.
class CliAgainstSimulator : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test never creates this path. It only hands it to the simulator with --link.
        link_ = dir_.filePath(QStringLiteral("kr")).toStdString();
        simulator_ = std::make_unique<ChildProcess>(
            TOOLKR_SIM_PROGRAM, std::vector<std::string>{"--model", "KR-35 H", "--link", link_});
        ASSERT_TRUE(simulator_->started());
        // The simulator's first output line, awaited for up to 10000 ms, is taken as the sign that
        // it is ready. No CLI runs before that line arrives.
        ASSERT_TRUE(simulator_->readLine(10000).has_value()) << simulator_->errors();
    }

    // Starts the CLI at once. Each test then waits on or reads from the returned process itself.
    ChildProcess cli(std::vector<std::string> arguments) {
        return ChildProcess(TOOLKR_CLI_PROGRAM, std::move(arguments));
    }

    QTemporaryDir dir_;
    std::string link_;
    // Held by pointer so it can start in SetUp, after link_ is set, and end with the fixture.
    std::unique_ptr<ChildProcess> simulator_;
};

TEST_F(CliAgainstSimulator, DetectIdentifiesThePrinter) {
    ChildProcess detect = cli({"--port", link_, "detect"});
    ASSERT_EQ(detect.wait(30000), 0) << detect.errors();
    const std::string& out = detect.output();
    EXPECT_NE(out.find("Porta: " + link_ + "\n"), std::string::npos) << out;
    // No --speed is given, and detect must still report 9600, the speed the other tests name.
    EXPECT_NE(out.find("Velocidade: 9600\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Modelo: KR-35 H\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Núm. Série: KV"), std::string::npos) << out;
    EXPECT_NE(out.find("SB: V.01.04.00\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Impr: Porta Fisco\n"), std::string::npos) << out;
}

TEST_F(CliAgainstSimulator, ReadsARegisterAtAGivenSpeed) {
    ChildProcess read = cli({"--port", link_, "--speed", "9600", "register", "082"});
    ASSERT_EQ(read.wait(30000), 0) << read.errors();
    // Output is exactly the register's value and a newline, with nothing else on standard output.
    EXPECT_EQ(read.output(), "010060\n");
}

TEST_F(CliAgainstSimulator, TraceRecordsTheExchange) {
    const std::string trace = dir_.filePath(QStringLiteral("trace.txt")).toStdString();
    ChildProcess read =
        cli({"--trace", trace, "--port", link_, "--speed", "9600", "register", "082"});
    ASSERT_EQ(read.wait(30000), 0) << read.errors();
    QFile file(QString::fromStdString(trace));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each trace line pairs the bytes in hex with a readable rendering. One sent line and one
    // received line are matched exactly.
    EXPECT_TRUE(text.contains(QStringLiteral(" TX 1C 52 C8 30 38 32 BC  [FS]R[200]082[188]")))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral(" RX 06 30 30 30 30 30 31 30 30 36 30  [006]0000010060")))
        << text.toStdString();
}

TEST_F(CliAgainstSimulator, InterruptStopsABatchBeforeItsNextLine) {
    const QString path = dir_.filePath(QStringLiteral("many.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A thousand identical lines make the batch long enough for the signal to arrive before it
    // ends.
    for (int i = 0; i < 1000; ++i) {
        file.write("register 082\n");
    }
    file.close();
    ChildProcess batch =
        cli({"--port", link_, "--speed", "9600", "--json", "batch", path.toStdString()});
    // The signal goes only after a first --json result line. At least one command has then run,
    // and the message can report a count out of 1000.
    ASSERT_TRUE(batch.readLine(30000).has_value()) << batch.errors();
    batch.signal(SIGINT);
    // An interrupted batch exits 1 and states on standard error how many of the 1000 ran.
    EXPECT_EQ(batch.wait(30000), 1);
    EXPECT_NE(batch.errors().find("batch: interrompido; "), std::string::npos) << batch.errors();
    EXPECT_NE(batch.errors().find(" de 1000 comandos executados"), std::string::npos);
}

// `sensors --watch` follows the lamps as they change: a paper end set through the
// simulator's control line shows as "Fim de Papel: aceso"; Ctrl+C ends the watch.
TEST(CliProgram, SensorsWatchReportsABitSetThroughTheControlLine) {
    QTemporaryDir dir;
    const std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    // A second path, for the simulator's control input. It is opened below for writing.
    const std::string pipe = dir.filePath(QStringLiteral("control")).toStdString();
    ChildProcess simulator(TOOLKR_SIM_PROGRAM,
                           {"--model", "KR-35 H", "--link", link, "--control", pipe});
    ASSERT_TRUE(simulator.readLine(10000).has_value()) << simulator.errors();
    ChildProcess watch(TOOLKR_CLI_PROGRAM,
                       {"--port", link, "--speed", "9600", "sensors", "--watch", "--for", "60"});
    std::vector<std::string> lines;
    // The first report names every lamp; the paper end is out.
    for (int i = 0; i < 20; ++i) {
        const auto line = watch.readLine(10000);
        ASSERT_TRUE(line.has_value()) << watch.errors();
        lines.push_back(*line);
        if (line->find("Gabinete") != std::string::npos) {
            break;
        }
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Fim de Papel: apagado"), lines.end());
    {
        // Unbuffered, and closed at the end of the block, so the command is written out before the
        // watch lines are read.
        QFile control(QString::fromStdString(pipe));
        ASSERT_TRUE(control.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        control.write("status 4.1 on\n");
    }
    bool lit = false;
    for (int i = 0; i < 20 && !lit; ++i) {
        const auto line = watch.readLine(10000);
        ASSERT_TRUE(line.has_value()) << watch.errors();
        // Until the lit lamp shows, no line may mention the low-paper lamp: after the first
        // report, only the lamps that changed are printed.
        lit = *line == "  Fim de Papel: aceso";
        EXPECT_EQ(line->find("Pouco Papel"), std::string::npos) << "only the lamp that changed";
    }
    EXPECT_TRUE(lit);
    // Unlike the interrupted batch, a watch ended by SIGINT exits 0.
    watch.signal(SIGINT);
    EXPECT_EQ(watch.wait(30000), 0) << watch.errors();
}

// A bank table and a check, front and back, over a terminal: the table's 500-byte pieces as the
// line carries them, the paper going in 300 ms after the station showed empty and out 500 ms
// after each print. (The check never taken out is in ChequeCliTest, on a fast clock.)
TEST(CliProgram, LoadsTheBankTableAndPrintsACheck) {
    QTemporaryDir dir;
    const std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    // The same station delays as ChequeCliTest, now on a real clock, with --print-time 100 as
    // well.
    ChildProcess simulator(TOOLKR_SIM_PROGRAM,
                           {"--model", "ORBE 3", "--link", link, "--insert-after", "300",
                            "--remove-after", "500", "--print-time", "100"});
    ASSERT_TRUE(simulator.readLine(10000).has_value()) << simulator.errors();
    const std::vector<std::string> port = {"--port", link, "--speed", "9600"};
    // Puts the port and speed options in front of each command's words.
    auto with = [&](std::vector<std::string> words) {
        words.insert(words.begin(), port.begin(), port.end());
        return words;
    };
    ChildProcess load(TOOLKR_CLI_PROGRAM,
                      with({"bank-table", "load", bankTableSample().toStdString()}));
    // A longer wait than the register tests, since the table is carried over the line in pieces.
    ASSERT_EQ(load.wait(60000), 0) << load.errors();
    EXPECT_NE(load.errors().find("Aviso: Tabela de cheques carregada!"), std::string::npos);
    ChildProcess cheque(TOOLKR_CLI_PROGRAM,
                        with({"cheque", "print", "1.234,56", "--bank", "001", "--city", "Campinas",
                              "--payee", "Maria Souza", "--back", "Depositar em conta"}));
    EXPECT_EQ(cheque.wait(120000), 0) << cheque.errors();
    const std::string& said = cheque.errors();
    std::size_t removals = 0;
    // Counts every occurrence by searching again from one past the last match. Two prompts mean
    // both sides were printed.
    for (std::size_t at = said.find("Retire o Cheque"); at != std::string::npos;
         at = said.find("Retire o Cheque", at + 1)) {
        ++removals;
    }
    EXPECT_EQ(removals, 2u) << said;
    EXPECT_EQ(said.find("Cancelando..."), std::string::npos) << said;
}

// The same printer answering badly on purpose over a real terminal: each reading fails with
// a message, within its time-outs.
TEST(CliProgram, HostilePrinterOnATerminalFailsEachReading) {
    QTemporaryDir dir;
    const std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    ChildProcess simulator(TOOLKR_SIM_PROGRAM,
                           {"--model", "KR-35 H", "--link", link, "--hostile", "7"});
    ASSERT_TRUE(simulator.readLine(10000).has_value()) << simulator.errors();
    // Each command runs in its own CLI process against the same simulator. All three must exit 1
    // with Erro on standard error, within 60000 ms each.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"register", "083"}, {"status"}, {"x-reading"}}) {
        std::vector<std::string> arguments = {"--port", link, "--speed", "9600"};
        arguments.insert(arguments.end(), command.begin(), command.end());
        ChildProcess cli(TOOLKR_CLI_PROGRAM, arguments);
        EXPECT_EQ(cli.wait(60000), 1) << command.front() << ": " << cli.output();
        EXPECT_NE(cli.errors().find("Erro"), std::string::npos) << command.front();
    }
}

TEST(CliProgram, WrongUsageAndMissingDeviceExitCodes) {
    // An unknown command exits 2, the usage code.
    ChildProcess usage(TOOLKR_CLI_PROGRAM, {"frobnicate"});
    EXPECT_EQ(usage.wait(10000), 2);
    // A port that cannot be used exits 1, with a message naming the port.
    ChildProcess missing(TOOLKR_CLI_PROGRAM,
                         {"--port", "/nonexistent/kr", "--speed", "9600", "status"});
    EXPECT_EQ(missing.wait(10000), 1);
    EXPECT_NE(missing.errors().find("Erro: Porta /nonexistent/kr não encontrada."),
              std::string::npos)
        << missing.errors();

    // `detect` on a named port says why it could not be used, as `status` does.
    const struct {
        const char* port;
        const char* why;
    } cases[] = {{"/nonexistent/kr", "Porta /nonexistent/kr não encontrada."},
                 {"/dev/null", "O dispositivo /dev/null não é uma porta serial."},
                 {"/", "Não foi possível abrir /:"}};
    for (const auto& c : cases) {
        ChildProcess detect(TOOLKR_CLI_PROGRAM, {"--port", c.port, "detect"});
        EXPECT_EQ(detect.wait(30000), 1) << c.port;
        // The general no-printer line must be followed directly by the reason for the named port.
        // The third case matches only up to the colon, so whatever follows is left unchecked.
        EXPECT_NE(detect.errors().find(std::string("Erro: Não existe impressora!\n") + c.why),
                  std::string::npos)
            << detect.errors();
    }
}

}  // namespace
}  // namespace toolkr::testing
