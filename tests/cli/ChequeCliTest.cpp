// `bank-table load` and `cheque print` against a simulated ORBE 3 inside the process whose
// station takes a check 300 ms after a status showed it empty and lets it go 500 ms after its
// print, unless a case says otherwise.

#include "cli/CliRunner.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"
#include "support/Samples.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

using std::chrono::milliseconds;

// Built once at namespace scope. Every load case and the check prints read this sample file, so
// the bank table those prints rely on is the sample's.
const QString kSample = testing::bankTableSample();
// Valid check-print arguments. The wrong-usage cases append a second --city or a --date to it, and
// they still expect the later value to be the one rejected.
const QStringList kCheque = {"cheque", "print",    "1.234,56", "--bank",     "1",
                             "--city", "Campinas", "--payee",  "Maria Souza"};

class ChequeCli : public ::testing::Test {
  protected:
    // Uses the same speed that cli() passes with --speed, and the default station delays that
    // PrintsACheckFollowingThePaper then sets again for each case.
    ChequeCli() {
        printer.setSpeed(57600);
        printer.setInsertAfter(milliseconds(300));
        printer.setRemoveAfter(milliseconds(500));
    }

    // What one run leaves: the exit code, and everything written to standard output and standard
    // error, captured in strings.
    struct Run {
        int exit = -1;
        QString out;
        QString err;
    };

    // Clears the recorded messages and the printer's frame log, so each assertion sees this run
    // only. The rest of the printer's state carries over between calls, and
    // PrintsACheckFollowingThePaper relies on that when it loads the table first.
    Run cli(const QStringList& arguments) {
        messages.clear();
        printer.clearReceivedFrames();
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        // The streams write into result's strings. Settings, opener, message sink and clock belong
        // to the fixture, so every run of one test shares them.
        CliEnvironment environment{out, err, settings, &opener, &messages, &clock};
        result.exit =
            runCli(QStringList{"--port", "COM1", "--speed", "57600"} + arguments, environment);
        return result;
    }

    // The frames other than status polls and identification reads.
    std::vector<std::string> prints() const {
        // Keeps frames whose first byte is 27, the "\x1b" that every expected print below starts
        // with. An empty frame is skipped before it is indexed.
        std::vector<std::string> seen;
        for (const sim::Bytes& frame : printer.receivedFrames()) {
            if (!frame.empty() && frame[0] == 27) {
                seen.emplace_back(frame.begin(), frame.end());
            }
        }
        return seen;
    }

    // One clock for both the printer and the CLI environment, so the station delays and the CLI's
    // waits are measured on the same time.
    ScaledClock clock{50};
    MemorySettingsStore settings;
    RecordingMessages messages;
    // Members initialise in declaration order: the printer needs clock, and opener needs printer,
    // so these three must stay in this order.
    sim::SimPrinter printer{ModelOrbe3, clock};
    // Named COM1 to match the --port that cli() passes.
    sim::SimPortOpener opener{printer, "COM1"};
};

TEST_F(ChequeCli, LoadsTheBankTable) {
    QTemporaryDir folder;
    const QString malformed = folder.filePath(QStringLiteral("ruim.txt"));
    QFile file(malformed);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A single line written raw. It must end in an error coded 01, not in the missing-file message
    // of the third case.
    file.write(
        "\x1b"
        "BT001"
        "001010600301204001060080803008048080520806A\r\n");  // a letter in a position
    file.close();
    const struct {
        QString file;
        int exit;
        QStringList notices;
        QString error;
    } cases[] = {
        {kSample, 0, {QStringLiteral("Tabela de cheques carregada!")}, {}},
        {malformed, 1, {}, QStringLiteral("Código de Erro (Modo 2): 01")},
        {folder.filePath(QStringLiteral("nenhum.txt")),
         1,
         {},
         QStringLiteral("Arquivo de Cheques Inexistente")},
    };
    // An empty expected error matches any text through contains(). The size check is therefore
    // what requires a successful load to report no error at all.
    for (const auto& c : cases) {
        const Run run = cli({"bank-table", "load", c.file});
        EXPECT_EQ(run.exit, c.exit) << c.file.toStdString();
        EXPECT_EQ(messages.notices(), c.notices) << c.file.toStdString();
        const QStringList errors = messages.errors();
        EXPECT_EQ(errors.size(), c.error.isEmpty() ? 0 : 1) << c.file.toStdString();
        EXPECT_TRUE(errors.join('|').contains(c.error)) << errors.join('|').toStdString();
    }
}

TEST_F(ChequeCli, PrintsACheckFollowingThePaper) {
    // Loaded once before the cases. Each of them prints on bank 1 from this table.
    ASSERT_EQ(cli({"bank-table", "load", kSample}).exit, 0);
    // The amount from kCheque, with its separators dropped and zero-padded to twelve digits:
    // 1.234,56 becomes 000000123456.
    const std::string front =
        "\x1b"
        "v000000123456";
    const struct {
        const char* what;
        QStringList extra;
        bool removes;
        bool inserts;
        int exit;
        int removals;  // "Retire o Cheque" shown
        bool cancelling;
        std::vector<std::string> prints;
    } cases[] = {
        {"front and back",
         {"--back", "Depositar em conta"},
         true,
         true,
         0,
         2,
         false,
         {"\x1b"
          "b001",
          "\x1b"
          "cCampinas\xff",
          "\x1b"
          "d07032026",
          "\x1b"
          "fMaria Souza\xff",
          front,
          "\x1b"
          "tDepositar em conta\r\n\xff"}},
        {"never taken out",
         {"--front-text", "NOMINAL"},
         false,
         true,
         1,
         1,
         true,
         {"\x1b"
          "b001",
          "\x1b"
          "cCampinas\xff",
          "\x1b"
          "d07032026",
          "\x1b"
          "fMaria Souza\xff",
          "\x1b"
          "aNOMINAL\xff",
          front}},
        {"never put in, --wait 2",
         {"--wait", "2"},
         true,
         false,
         1,
         0,
         false,
         {"\x1b"
          "b001",
          "\x1b"
          "cCampinas\xff",
          "\x1b"
          "d07032026",
          "\x1b"
          "fMaria Souza\xff"}},
    };
    for (const auto& c : cases) {
        // The case that is never taken out leaves its check in the station. Clearing it first lets
        // every case start from an empty station.
        printer.removeDocument();
        // With nullopt the station never acts on its own. A check is then left in until the CLI
        // gives up, or is never fed, in which case --wait 2 bounds the wait.
        printer.setRemoveAfter(c.removes ? std::optional(milliseconds(500)) : std::nullopt);
        printer.setInsertAfter(c.inserts ? std::optional(milliseconds(300)) : std::nullopt);
        // A fixed --date makes the date frame the same in every case.
        const Run run = cli(kCheque + QStringList{"--date", "07/03/2026"} + c.extra);
        EXPECT_EQ(run.exit, c.exit) << c.what << ": " << run.err.toStdString();
        // One removal prompt per printed side: two for front and back, one when only the front is
        // printed, none when no check goes in.
        EXPECT_EQ(run.err.count(QStringLiteral("Retire o Cheque")), c.removals) << c.what;
        EXPECT_EQ(run.err.contains(QStringLiteral("Cancelando...")), c.cancelling) << c.what;
        std::vector<std::string> sent = prints();
        // Cancelling must leave the single byte 24 as the last frame. prints() drops it, because
        // that byte is not 27.
        if (c.cancelling) {
            EXPECT_EQ(printer.receivedFrames().back(), sim::Bytes{24}) << c.what;
        }
        EXPECT_EQ(sent, c.prints) << c.what;
    }
}

TEST_F(ChequeCli, WrongUsageAndOtherModels) {
    const struct {
        QStringList arguments;
        const char* says;
    } wrong[] = {
        {{"cheque", "print", "abc", "--bank", "1", "--city", "C", "--payee", "P"}, "valor"},
        {{"cheque", "print", "1,00", "--bank", "1", "--city", "C"}, "falta --payee"},
        {{"cheque", "print", "1,00", "--bank", "1234", "--city", "C", "--payee", "P"}, "Banco"},
        {kCheque + QStringList{"--city", QString(26, 'C')}, "Cidade com 26"},
        {kCheque + QStringList{"--date", "31/02/2026"}, "--date"},
        {kCheque + QStringList{"--back", "1", "--back", "2", "--back", "3", "--back", "4", "--back",
                               "5", "--back", "6"},
         "linhas"},
        {{"bank-table", "unload"}, "bank-table load ARQUIVO"},
    };
    for (const auto& c : wrong) {
        const Run run = cli(c.arguments);
        // Usage errors exit 2 and send no print frame. prints() reads the log that cli() cleared
        // for this run.
        EXPECT_EQ(run.exit, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_TRUE(prints().empty());
    }
    // A printer of another model, behind its own opener on the same port name. Both a print and a
    // table load must exit 1, with an error naming the two models that take checks.
    sim::SimPrinter kr35h{ModelKR35H, clock};
    kr35h.setSpeed(57600);
    sim::SimPortOpener other{kr35h, "COM1"};
    for (const QStringList& arguments : {kCheque, QStringList{"bank-table", "load", kSample}}) {
        messages.clear();
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        // Built by hand, because cli() always uses the fixture's opener.
        CliEnvironment environment{outStream, errStream, settings, &other, &messages, &clock};
        EXPECT_EQ(
            runCli(QStringList{"--port", "COM1", "--speed", "57600"} + arguments, environment), 1);
        EXPECT_TRUE(messages.errors().join('|').contains(QStringLiteral("KR-2400 e na ORBE 3")));
    }
}

}  // namespace
}  // namespace toolkr::testing
