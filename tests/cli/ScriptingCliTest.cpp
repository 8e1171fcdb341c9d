// toolkr-cli as scripts use it: options on either side of the command, help per command,
// --json documents and batch files, against one simulated printer kept between runs.

#include "cli/CliCommand.h"
#include "cli/CliOptions.h"
#include "cli/CliRunner.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

struct CliResult {
    int exit = -1;
    QString out;
    QString err;
};

// The port and speed that match `opener` and the printer's 57600; tests put them before or after
// the command.
const QStringList kLine = {"--port", "COM1", "--speed", "57600"};

class ScriptingCli : public ::testing::Test {
  protected:
    ScriptingCli() { printer.setSpeed(57600); }

    // Settings and messages are shared by every run, so a port and speed remembered by one run are
    // seen by the next; `through` lets a test use a second printer.
    CliResult run(const QStringList& arguments, sim::SimPortOpener& through) {
        CliResult result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        CliEnvironment environment{out, err, settings, &through, &messages};
        result.exit = runCli(arguments, environment);
        return result;
    }
    // Runs against the fixture's KR-35 H.
    CliResult run(const QStringList& arguments) { return run(arguments, opener); }

    // The one JSON document a --json run prints, or a failure naming what was printed.
    static QJsonObject document(const QString& out) {
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(out.toUtf8(), &error);
        // A wrong output is reported but the test goes on, working on an empty object.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
        EXPECT_TRUE(parsed.isObject()) << out.toStdString();
        return parsed.object();
    }

    QString batchFile(const QString& text) {
        const QString path = dir.filePath(QStringLiteral("batch.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    // The FS 'F' command codes `from` received.
    static std::vector<int> couponSteps(const sim::SimPrinter& from) {
        std::vector<int> codes;
        for (const sim::Bytes& frame : from.receivedFrames()) {
            // 28 is FS; the third byte is the coupon step, e.g. 200 for open, 201 for sell, 206
            // for totalize in the batch test below.
            if (frame.size() > 3 && frame[0] == 28 && frame[1] == 'F') {
                codes.push_back(frame[2]);
            }
        }
        return codes;
    }

    // How often the model register (082) was read: once per identification.
    int identifications() const {
        int count = 0;
        for (const sim::Bytes& frame : printer.receivedFrames()) {
            // A seven-byte FS 'R' frame whose fourth to sixth bytes read "082".
            count += frame.size() == 7 && frame[0] == 28 && frame[1] == 'R' && frame[3] == '0' &&
                     frame[4] == '8' && frame[5] == '2';
        }
        return count;
    }

    QTemporaryDir dir;
    MemorySettingsStore settings;
    RecordingMessages messages;
    sim::SimPrinter printer{ModelKR35H};
    sim::SimPortOpener opener{printer, "COM1"};
};

TEST_F(ScriptingCli, OptionsStandBeforeOrAfterTheCommand) {
    // The same register read with the port and speed options before, after and on both sides of
    // the command; each must print "010060".
    const QStringList cases[] = {
        kLine + QStringList{"register", "082"},
        QStringList{"register", "082"} + kLine,
        {"--port", "COM1", "register", "--speed", "57600", "082"},
        {"register", "--port", "COM1", "082", "--speed", "57600"},
    };
    for (const QStringList& arguments : cases) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exit, 0) << arguments.join(' ').toStdString() << result.err.toStdString();
        EXPECT_EQ(result.out, QStringLiteral("010060\n")) << arguments.join(' ').toStdString();
    }
}

TEST_F(ScriptingCli, WrongOptionsAreUsageErrorsBeforeAnythingIsSent) {
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--port", "", "register", "082"}, "--port precisa de um valor"},
        {{"register", "082", "--port"}, "--port precisa de um valor"},
        {{"register", "082", "--port", "COM1", "--port", "COM2"}, "dê --port uma vez só"},
        {{"--speed", "57600", "register", "082", "--speed", "9600"}, "--speed repetida"},
        {{"status", "--daylight-saving", "maybe"}, "aceita on ou off"},
        {{"status", "--model", "KR-99"}, "modelo desconhecido para --model"},
        {{"--bogus", "status"}, "opção desconhecida: --bogus"},
        {{"coupon"}, "uso: coupon SUBCOMANDO"},
        {{"help", "frobnicate"}, "comando desconhecido: frobnicate"},
    };
    // Each case must be a usage error, exit 2, and stderr must contain its message.
    for (const auto& c : cases) {
        const CliResult result = run(c.arguments);
        EXPECT_EQ(result.exit, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.says)))
            << c.arguments.join(' ').toStdString() << ": " << result.err.toStdString();
    }
    // Options are checked before the port is opened, so no frame reaches the printer.
    EXPECT_TRUE(printer.receivedFrames().empty());
}

TEST(CliCommandLine, DoubleDashLeavesTheRestToTheCommand) {
    const struct {
        QStringList words;
        QStringList arguments;
        bool yes;
    } cases[] = {
        // A text that reads like an option reaches the command only after `--`.
        {{"coupon", "pay", "01", "10", "--text", "--yes"}, {"pay", "01", "10", "--text"}, true},
        {{"coupon", "pay", "01", "10", "--text", "--", "--yes"},
         {"pay", "01", "10", "--text", "--yes"},
         false},
        // A negative value after `--` is a word like any other, the options before it still hold.
        {{"--yes", "coupon", "totalize", "--discount", "--", "-1"},
         {"totalize", "--discount", "-1"},
         true},
        {{"coupon", "sell", "-10% OFF", "--price", "1"},
         {"sell", "-10% OFF", "--price", "1"},
         false},
    };
    // `parseCliCommandLine` splits the command name from its arguments and pulls out the global
    // options such as --yes, unless `--` comes first.
    for (const auto& c : cases) {
        QString why;
        const auto line = parseCliCommandLine(c.words, why);
        ASSERT_TRUE(line) << c.words.join(' ').toStdString() << ": " << why.toStdString();
        EXPECT_EQ(line->command, QStringLiteral("coupon"));
        EXPECT_EQ(line->arguments, c.arguments) << c.words.join(' ').toStdString();
        EXPECT_EQ(line->yes, c.yes) << c.words.join(' ').toStdString();
    }
    QString why;
    // Before the command, "-1" is read as an option and none of that name exists.
    EXPECT_FALSE(parseCliCommandLine({"-1", "status"}, why));
    EXPECT_EQ(why, QStringLiteral("opção desconhecida: -1"));
}

TEST_F(ScriptingCli, HelpForOneCommandShowsItsUsageAndExample) {
    // Both spellings must give the same usage text and example.
    for (const QStringList& arguments : {QStringList{"help", "status"}, {"status", "--help"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.exit, 0);
        EXPECT_TRUE(result.out.startsWith(QStringLiteral("uso: toolkr-cli [OPÇÕES] status\n")))
            << result.out.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("Exemplo:\n  toolkr-cli status ")))
            << result.out.toStdString();
    }
    // A group's help lists its steps.
    const CliResult coupon = run({"help", "coupon"});
    EXPECT_EQ(coupon.exit, 0);
    EXPECT_TRUE(coupon.out.contains(QStringLiteral("coupon pay FORMA VALOR")))
        << coupon.out.toStdString();
    // Every command's entry carries an example of itself.
    for (const CliCommand& command : allCliCommands()) {
        EXPECT_TRUE(command.example.startsWith(QStringLiteral("toolkr-cli ") + command.name))
            << command.name.toStdString();
    }
}

TEST_F(ScriptingCli, JsonStatusNamesEveryBit) {
    // With MIT mode and the cabinet bit set, the document must hold 14 nibbles starting with 8 and
    // 21 named bits.
    printer.setMitMode(true);
    printer.setStatusBit(sim::kStatusCabinetOpen, true);
    const CliResult result = run(QStringList{"status", "--json"} + kLine);
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    const QJsonObject status = document(result.out);
    EXPECT_EQ(status.value("ok"), QJsonValue(true));
    EXPECT_EQ(status.value("nibbles").toString().size(), 14);
    EXPECT_TRUE(status.value("nibbles").toString().startsWith(QLatin1Char('8')));
    const QJsonObject bits = status.value("bits").toObject();
    EXPECT_EQ(bits.size(), 21);
    EXPECT_EQ(bits.value("mit"), QJsonValue(true));
    EXPECT_EQ(bits.value("cabinetOpened"), QJsonValue(true));
    EXPECT_EQ(bits.value("documentOpen"), QJsonValue(false));
    // Register 75 holds the last fiscal record as ddMMyyyyhhmmss; the JSON gives it in ISO form.
    const QDateTime recorded = QDateTime::fromString(
        QString::fromStdString(printer.registerText(75)), QStringLiteral("ddMMyyyyhhmmss"));
    ASSERT_TRUE(recorded.isValid());
    EXPECT_EQ(status.value("lastFiscalRecord").toString(), recorded.toString(Qt::ISODate));
    EXPECT_EQ(status.value("cnpj").toString(),
              QString::fromLatin1(printer.registerText(90).c_str()).left(18));
    EXPECT_TRUE(status.contains("ie"));
    EXPECT_TRUE(status.contains("im"));
}

TEST_F(ScriptingCli, JsonDetectNamesThePrinter) {
    const CliResult result = run({"detect", "--port", "COM1", "--json"});
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    const QJsonObject found = document(result.out);
    EXPECT_EQ(found.value("ok"), QJsonValue(true));
    EXPECT_EQ(found.value("port").toString(), QStringLiteral("COM1"));
    EXPECT_EQ(found.value("device").toString(), QStringLiteral("COM1"));
    EXPECT_EQ(found.value("speed").toInt(), 57600);
    EXPECT_EQ(found.value("model").toString(), QStringLiteral("KR-35 H"));
    EXPECT_TRUE(found.value("serial").toString().startsWith(QStringLiteral("KV")));
    EXPECT_EQ(found.value("firmware").toString(), QStringLiteral("01.04.00"));
    EXPECT_TRUE(found.contains("ecfNumber"));
    EXPECT_EQ(found.value("portType").toString(), QStringLiteral("Porta Fisco"));
    // The people's text went to stderr.
    EXPECT_TRUE(result.err.contains(QStringLiteral("Modelo: KR-35 H")));
}

TEST_F(ScriptingCli, JsonRefusalCarriesThePrintersCodeAndText) {
    const CliResult result =
        run(kLine + QStringList{"--json", "coupon", "sell", "CANETA", "--price", "1"});
    EXPECT_EQ(result.exit, 1);
    const QJsonObject refusal = document(result.out);
    EXPECT_EQ(refusal.value("ok"), QJsonValue(false));
    const QJsonObject error = refusal.value("error").toObject();
    EXPECT_EQ(error.value("code").toString(), QStringLiteral("082"));
    EXPECT_EQ(error.value("message").toString(), QStringLiteral("CF não aberto"));
}

TEST_F(ScriptingCli, StatusLeavesOutTheCabinetWhereTheModelHasNoSensor) {
    sim::SimPrinter kr11{ModelKR11};
    kr11.setSpeed(57600);
    sim::SimPortOpener kr11Port{kr11, "COM1"};
    struct Case {
        sim::SimPrinter& printer;
        sim::SimPortOpener& port;
        bool shown;
    };
    // The KR-35 H reports the open cabinet in text and JSON; the KR-11, with the same bit set,
    // reports it in neither.
    for (const Case& c : {Case{printer, opener, true}, Case{kr11, kr11Port, false}}) {
        c.printer.setStatusBit(sim::kStatusCabinetOpen, true);
        const CliResult text = run(kLine + QStringList{"status"}, c.port);
        EXPECT_EQ(text.exit, 0) << text.err.toStdString();
        EXPECT_EQ(text.out.contains(QStringLiteral("Gabinete violado")), c.shown)
            << text.out.toStdString();
        const CliResult json = run(kLine + QStringList{"status", "--json"}, c.port);
        EXPECT_EQ(document(json.out).value("bits").toObject().contains("cabinetOpened"), c.shown);
    }
}

TEST_F(ScriptingCli, TheLastPrinterIsTriedFirstThenSearchedFor) {
    // The explicit port is stored in the shared settings with the speed found.
    ASSERT_EQ(run({"status", "--port", "COM1"}).exit, 0);
    printer.clearReceivedFrames();
    // Found where it was: one identification, at the remembered speed.
    CliResult again = run({"status"});
    EXPECT_EQ(again.exit, 0) << again.err.toStdString();
    EXPECT_EQ(identifications(), 1);

    // --search leaves the remembered pair alone and starts at 9600, where nobody answers.
    printer.clearReceivedFrames();
    EXPECT_EQ(run({"status", "--search"}).exit, 0);
    // The search goes through speeds from 9600, so it identifies more than once.
    EXPECT_GT(identifications(), 1);

    // Moved to another speed: the remembered pair stays silent, the search finds it and the new
    // speed is the one remembered.
    printer.setSpeed(9600);
    printer.clearReceivedFrames();
    again = run({"status"});
    EXPECT_EQ(again.exit, 0) << again.err.toStdString();
    EXPECT_GT(identifications(), 1);
    // The speed now found replaces the remembered one.
    EXPECT_EQ(settings.readInt(QStringLiteral("LinhaDeComando/UltimaVelocidade")), 9600);
}

TEST_F(ScriptingCli, BatchRunsACouponOnOneLink) {
    const QString file =
        batchFile(QStringLiteral("# one sale\n"
                                 "coupon open --name \"José da Silva\"\n"
                                 "\n"
                                 "coupon sell \"CANETA AZUL\" --price 2,50 --tax 18,00%\n"
                                 "coupon totalize\n"));
    // Comment and blank lines are skipped, the three commands run on one link with one
    // identification, and --json prints one document per command.
    const CliResult result = run(kLine + QStringList{"--json", "batch", file});
    EXPECT_EQ(result.exit, 0) << result.err.toStdString();
    EXPECT_EQ(identifications(), 1);
    EXPECT_EQ(couponSteps(printer), (std::vector<int>{200, 201, 206}));
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
    EXPECT_EQ(document(lines[0]).value("coo").toString(), QStringLiteral("000001"));
    EXPECT_EQ(document(lines[1]).value("ok"), QJsonValue(true));
    EXPECT_EQ(document(lines[2]).value("subtotal").toString(), QStringLiteral("2,50"));
}

TEST_F(ScriptingCli, BatchStopsAtTheFirstFailureUnlessToldToGoOn) {
    const QString file =
        batchFile(QStringLiteral("coupon open\n"
                                 "coupon sell CANETA --price 2,50\n"
                                 "coupon cancel document\n"));
    const struct {
        QStringList options;
        std::size_t steps;  // coupon commands the printer received
    } cases[] = {
        {{}, 2},
        {{"--keep-going"}, 3},
    };
    for (const auto& c : cases) {
        sim::SimPrinter fresh{ModelKR35H};
        fresh.setSpeed(57600);
        sim::SimPortOpener port{fresh, "COM1"};
        fresh.failNext(sim::CommandKey::fs('F', 201), 82);
        const CliResult result = run(kLine + c.options + QStringList{"batch", file}, port);
        EXPECT_EQ(result.exit, 1);
        EXPECT_TRUE(result.err.contains(QStringLiteral("linha 2"))) << result.err.toStdString();
        const std::vector<int> steps = couponSteps(fresh);
        ASSERT_EQ(steps.size(), c.steps) << c.options.join(' ').toStdString();
        EXPECT_EQ(steps[0], 200);
        EXPECT_EQ(steps[1], 201);
    }
}

TEST_F(ScriptingCli, BatchLineThatIsNoCommandSendsNothing) {
    const QString file = batchFile(QStringLiteral("coupon open\nfrobnicate now\ncoupon close\n"));
    const CliResult result = run(kLine + QStringList{"batch", file});
    EXPECT_EQ(result.exit, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("linha 2: frobnicate now")))
        << result.err.toStdString();
    EXPECT_TRUE(printer.receivedFrames().empty());
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// `digital-auth` decodes on the PC: the nine printed groups or one string, never a frame sent.
TEST_F(ScriptingCli, DigitalAuthDecodesWithoutAPrinter) {
    // The nine groups as printed; joined into one string, in lowercase, they must decode alike.
    const QStringList printed = {"00A",    "AEEB9", "11E1A", "739000", "1D",
                                 "61502F", "F8DCA", "19A22", "E22"};
    const struct {
        QStringList words;
        int exit;
        QString found;  // a line of the output, or the message
    } cases[] = {
        {printed, 0, QStringLiteral("CNPJ: 11.222.333/0001-81\n")},
        {printed, 0, QStringLiteral("COO: 001234\n")},
        {printed, 0, QStringLiteral("Data Final Emissão: 15/03/2024  14:30:59\n")},
        {{printed.join(QString()).toLower()}, 0, QStringLiteral("COO: 001234\n")},
        {printed.mid(0, 8) + QStringList{"E2"}, 1, QStringLiteral("Entrada de dados inválida!")},
        {printed.mid(0, 8) + QStringList{"E20"}, 1, QStringLiteral("Dados de entrada incorretos!")},
        {printed.mid(0, 8) + QStringList{"E2G"}, 1,
         QStringLiteral("Algum caracter inválido na string de entrada!")},
    };
    // Cases that end with "E2", "E20" or "E2G" in the last group must fail with exit 1 and the
    // text shown.
    for (const auto& c : cases) {
        messages.clear();
        const CliResult result = run(QStringList{"digital-auth"} + c.words);
        EXPECT_EQ(result.exit, c.exit) << c.words.join(' ').toStdString();
        // A decoded result goes to stdout, a failure goes through the messages.
        const QString seen = c.exit == 0 ? result.out : messages.errors().join('\n');
        EXPECT_TRUE(seen.contains(c.found)) << seen.toStdString();
    }
    // Decoding never opens the printer.
    EXPECT_TRUE(printer.receivedFrames().empty());

    const CliResult json = run(QStringList{"digital-auth", "--json"} + printed);
    ASSERT_EQ(json.exit, 0) << json.err.toStdString();
    const QJsonObject values = document(json.out);
    EXPECT_EQ(values.value("cnpj").toString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(values.value("coo").toString(), QStringLiteral("001234"));
    EXPECT_EQ(values.value("issued").toString(), QStringLiteral("15/03/2024  14:30:59"));
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// `drawer open` sends ESC "p100" once; the next `sensors` shows the drawer lamp lit, each lamp
// a line, the cabinet only where the model has the sensor.
TEST_F(ScriptingCli, DrawerOpenThenSensorsShowsTheDrawerLit) {
    const CliResult opened = run(QStringList{"drawer", "open"} + kLine);
    ASSERT_EQ(opened.exit, 0) << opened.err.toStdString();
    int drawers = 0;
    for (const sim::Bytes& frame : printer.receivedFrames()) {
        // ESC 'p' "100" must be sent exactly once.
        drawers += frame == sim::Bytes{27, 'p', '1', '0', '0'};
    }
    EXPECT_EQ(drawers, 1);
    const CliResult shown = run(QStringList{"sensors"} + kLine);
    ASSERT_EQ(shown.exit, 0) << shown.err.toStdString();
    for (const char* line : {"Gaveta: aceso\n", "Pouco Papel: apagado\n", "Fim de Papel: apagado\n",
                             "Cheque: aceso\n", "Autenticação: aceso\n", "Gabinete: apagado\n"}) {
        EXPECT_TRUE(shown.out.contains(QString::fromUtf8(line))) << line << shown.out.toStdString();
    }
    // Eight lines, of which six are checked here.
    EXPECT_EQ(shown.out.count(QLatin1Char('\n')), 8);

    // With this status bit set, the JSON shows paperEnd lit and paperLow still off.
    printer.setStatusBit(4, 1, true);
    const CliResult json = run(QStringList{"sensors", "--json"} + kLine);
    ASSERT_EQ(json.exit, 0) << json.err.toStdString();
    const QJsonObject lamps = document(json.out).value("lamps").toObject();
    EXPECT_EQ(lamps.value("paperEnd"), QJsonValue(true));
    EXPECT_EQ(lamps.value("paperLow"), QJsonValue(false));
    EXPECT_EQ(lamps.size(), 8);
}

TEST_F(ScriptingCli, SensorsAndDrawerOnASilentPrinterAreCommunicationErrors) {
    // The printer answers once and is then made silent.
    ASSERT_EQ(run(QStringList{"detect"} + kLine).exit, 0);
    printer.setSilent(true);
    // Each command must fail with exit 1 and show an error.
    for (const QStringList& words : {QStringList{"drawer", "open"}, QStringList{"sensors"}}) {
        messages.clear();
        const CliResult result = run(words + kLine);
        EXPECT_EQ(result.exit, 1) << words.join(' ').toStdString();
        EXPECT_FALSE(messages.errors().isEmpty()) << words.join(' ').toStdString();
    }
    // `drawer close` and `sensors --for 3` are usage errors, exit 2, even with the printer silent.
    EXPECT_EQ(run(QStringList{"drawer", "close"} + kLine).exit, 2);
    EXPECT_EQ(run(QStringList{"sensors", "--for", "3"} + kLine).exit, 2);
}

}  // namespace
}  // namespace toolkr::testing
