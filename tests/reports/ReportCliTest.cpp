/*
 * Runs toolkr-cli's z-reduction, config-report and mfd-info commands against a scripted
 * ReportPrinter on a device path, and once against the built-in simulated printer. Each test sets
 * up the printer, starts the peer, runs the command through runCli with captured out and err text,
 * then checks the exit code (0 when done, 1 when refused, declined or unanswered, 2 on wrong
 * usage), the FS codes the printer received and the recorded messages.
 */
#include "ReportFixture.h"

#include "cli/CliRunner.h"
#include "platform/SettingsStore.h"

namespace toolkr::testing {
namespace {

class ReportCommands : public ::testing::Test {
  protected:
    using Bytes = ScriptedPeer::Bytes;

    // Every test starts from the typical registers and changes the printer before start().
    ReportCommands() { printer.registers = typicalRegisters(); }

    // The peer answers each frame through this fixture's `printer`, so changes to the printer
    // belong before this call.
    void start() {
        peer = std::make_unique<ScriptedPeer>(
            [this](const Bytes& frame) { return printer.answer(frame); });
    }

    // Runs toolkr-cli against the printer at 9600 bit/s; `console` prints the messages on
    // stderr and answers questions from --yes instead of recording them.
    int run(const QStringList& command, bool console = false) {
        // out and err are cleared so each run's text stands alone. With console false the messages
        // go to the recorder; with console true the recorder is left out.
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{
            outStream, errStream, settings, nullptr, console ? nullptr : &messages, &clock};
        // Port and speed are put in front, so the command passed in holds only the command and its
        // own options.
        return runCli(
            QStringList{"--port", QString::fromStdString(peer->devicePath()), "--speed", "9600"} +
                command,
            environment);
    }

    // Collects the code byte of each FS frame with the given letter; fsFrame('F', 234, ...) for
    // example contributes 234.
    std::vector<std::uint8_t> codesSent(char letter) const {
        std::vector<std::uint8_t> codes;
        for (const Bytes& frame : peer->frames()) {
            if (frame.size() > 3 && frame[0] == 28 && frame[1] == letter) {
                codes.push_back(frame[2]);
            }
        }
        return codes;
    }

    ReportClock clock;
    ReportPrinter printer;
    RecordingMessages messages;
    MemorySettingsStore settings;
    std::unique_ptr<ScriptedPeer> peer;
    QString out;
    QString err;
};

TEST_F(ReportCommands, ZReductionAsksFirst) {
    start();
    // No answer is No: nothing is sent.
    EXPECT_EQ(run({"z-reduction"}), 1);
    EXPECT_TRUE(codesSent('F').empty());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].title, QStringLiteral("REDUÇÃO Z"));

    // One queued Yes lets this run send Z; then on the console --yes sends a second Z while a run
    // without it sends nothing, giving two 234 codes in all.
    messages.answer(true);
    EXPECT_EQ(run({"z-reduction"}), 0) << err.toStdString();
    // --yes answers the question on the console.
    EXPECT_EQ(run({"--yes", "z-reduction"}, true), 0);
    EXPECT_EQ(run({"z-reduction"}, true), 1);
    EXPECT_EQ(codesSent('F'), (std::vector<std::uint8_t>{234, 234}));
    // The first frame carries the clock's fixed 2024-03-10 14:30:05 as "100324143005".
    EXPECT_EQ(peer->frames().front(), fsFrame('F', 234, "100324143005"));
}

TEST_F(ReportCommands, RefusedOrUnfinishedReportsExitWithOne) {
    const struct {
        const char* name;
        QStringList command;
        std::function<void(ReportPrinter&)> setUp;
        QString error;
    } cases[] = {
        {"Z refused",
         {"z-reduction"},
         [](ReportPrinter& p) {
             p.refusals = {{234, "089"}};
         },
         QStringLiteral("ERRO: 089")},
        {"Z never ends printing",
         {"z-reduction"},
         [](ReportPrinter& p) { p.statusSilent = true; },
         QStringLiteral("ERRO DE COMUNICAÇÃO!")},
        {"configuration not opened",
         {"config-report"},
         [](ReportPrinter& p) {
             p.refusals = {{230, "089"}};
         },
         QStringLiteral("ERRO: 089")},
        {"configuration text refused",
         {"config-report"},
         [](ReportPrinter& p) {
             p.refusals = {{231, "040"}};
         },
         QStringLiteral("ERRO: 040")},
        {"MFD registers silent",
         {"mfd-info"},
         [](ReportPrinter& p) { p.registers.clear(); },
         QStringLiteral("A impressora não informou a ocupação ou a capacidade da MFD.")},
    };
    // Every case drops the peer and restores the printer's defaults before its own setUp, so one
    // case's refusals or silence cannot carry into the next; a Yes is queued for the Z question.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.reset();
        printer.refusals.clear();
        printer.statusSilent = false;
        printer.registers = typicalRegisters();
        c.setUp(printer);
        start();
        messages.clear();
        messages.answer(true);
        EXPECT_EQ(run(c.command), 1);
        ASSERT_FALSE(messages.errors().isEmpty());
        EXPECT_TRUE(messages.errors()[0].contains(c.error)) << messages.errors()[0].toStdString();
    }
}

TEST_F(ReportCommands, MfdInfoPrintsTheLabels) {
    start();
    // With the typical registers, PL and PH print registers 105 and 106 with an H suffix.
    EXPECT_EQ(run({"mfd-info"}), 0);
    EXPECT_EQ(out, QStringLiteral("Ocupação da MFD: 12,34%\nCapacidade da MFD: 16MB\n"
                                  "PL: 0000ABCDH\nPH: 00012345H\n"));
}

TEST_F(ReportCommands, ConfigReportPrintsAndCloses) {
    start();
    EXPECT_EQ(run({"config-report"}), 0) << messages.errors().join('\n').toStdString();
    // Opening code 230, two text lines with 231, closing with 232.
    const std::vector<std::uint8_t> expected = {230, 231, 231, 232};
    EXPECT_EQ(codesSent('F'), expected);
    EXPECT_EQ(codesSent('R').size(), 17u);  // 16 registers and the registration list
}

// Runs without a scripted peer, so the simulated KR-35 H answers with its own MFD values.
// QTextStream buffers its writes, so it is flushed before out is compared.
TEST_F(ReportCommands, AgainstTheSimulatedPrinter) {
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CliEnvironment environment{outStream, errStream, settings, nullptr, &messages, &clock};
    const QStringList simulated = {"--simulate", "KR-35 H", "--port", "COM1", "--speed", "9600"};
    EXPECT_EQ(runCli(simulated + QStringList{"mfd-info"}, environment), 0);
    outStream.flush();
    EXPECT_EQ(out, QStringLiteral("Ocupação da MFD: 0,50%\nCapacidade da MFD: 8MB\n"
                                  "PL: 00000000H\nPH: 0000A3D7H\n"));
    EXPECT_EQ(runCli(simulated + QStringList{"config-report"}, environment), 0);
    // z-reduction asks first, so a Yes is queued just before it.
    messages.answer(true);
    EXPECT_EQ(runCli(simulated + QStringList{"z-reduction"}, environment), 0);
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(ReportCommands, ExtraArgumentsAreWrongUsage) {
    start();
    // Each command rejects an extra argument with exit 2 before any frame reaches the printer.
    for (const char* command : {"z-reduction", "mfd-info", "config-report"}) {
        EXPECT_EQ(run({command, "extra"}), 2) << command;
    }
    EXPECT_TRUE(peer->frames().empty());
}

}  // namespace
}  // namespace toolkr::testing
