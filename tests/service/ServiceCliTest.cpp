/*
 * Drives toolkr-cli's clock, ecf-number and clear-config commands against a simulated KR-35 H at
 * COM1. Each test checks both the printed output and the FS frames the printer received. The
 * fixture shares one PcClock between the tool and the printer, so the printer's time is the PC's
 * plus any offset set on its state. Frames pile up across runs within a test unless they are
 * cleared.
 */
#include "ServiceFixture.h"

#include "cli/CliRunner.h"
#include "platform/SettingsStore.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace toolkr::testing {
namespace {

class ServiceCommands : public ::testing::Test {
  protected:
    ServiceCommands() : printer(ModelKR35H, clock), opener(printer, "COM1") {}

    // toolkr-cli against the simulated printer at COM1; questions are answered from the
    // recorded answers unless `console` (then from --yes).
    int run(const QStringList& command, bool console = false) {
        // Each run starts from empty output, so the checks see only that run's text.
        out.clear();
        err.clear();
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{
            outStream, errStream, settings, &opener, console ? nullptr : &messages, &clock};
        return runCli(QStringList{"--port", "COM1", "--speed", "9600"} + command, environment);
    }

    // Matches frames whose first byte is kFs and whose next two bytes are the letter and code. It
    // returns the bytes between that three-byte header and the final byte; frames of three bytes
    // or fewer are skipped.
    std::vector<std::string> paramsOf(char letter, std::uint8_t code) const {
        std::vector<std::string> texts;
        for (const auto& frame : printer.receivedFrames()) {
            if (frame.size() > 3 && frame[0] == kFs && frame[1] == letter && frame[2] == code) {
                texts.emplace_back(frame.begin() + 3, frame.end() - 1);
            }
        }
        return texts;
    }

    PcClock clock;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    QString out;
    QString err;
};

// The PC starts at 14:30:05 and the printer runs 200 s behind, so its clock reads 14:26:45 and the
// difference is "(-) 200". After set, the JSON difference is 0.
TEST_F(ServiceCommands, ClockShowAndSet) {
    printer.update([](sim::SimState& state) { state.setClockOffset(std::chrono::seconds(-200)); });
    ASSERT_EQ(run({"clock", "show"}), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("Relógio PC: 10/03/2026 14:30:")) << out.toStdString();
    EXPECT_TRUE(out.contains("Relógio Impr.: 10/03/2026 14:26:")) << out.toStdString();
    EXPECT_TRUE(out.contains("Diferença (s): (-) 200\n")) << out.toStdString();

    ASSERT_EQ(run({"clock", "set"}), 0) << err.toStdString();
    EXPECT_EQ(messages.notices().last(), QStringLiteral("Ajuste do relógio realizado!"));
    ASSERT_EQ(run({"clock", "show", "--json"}), 0);
    const QJsonObject json = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_TRUE(json["ok"].toBool()) << out.toStdString();
    EXPECT_EQ(json["differenceSeconds"].toInteger(), 0);
    EXPECT_FALSE(json["printerClock"].toString().isEmpty());
}

// A clock text that is no valid date makes show print dashes for both the printer clock and the
// difference, and exit with 1.
TEST_F(ServiceCommands, ClockShowOfASilentPrinterExitsWithOne) {
    printer.update([](sim::SimState& state) { state.setClockText("99999999999999"); });
    EXPECT_EQ(run({"clock", "show"}), 1);
    EXPECT_TRUE(out.contains("Relógio Impr.: ----\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("Diferença (s): ----\n"));
}

// The global --daylight-saving stands for the main window's box; without it the setting.
TEST_F(ServiceCommands, DaylightSavingComesFromTheOptionOrTheSetting) {
    // HorarioVerao is written only when a case has a value and is never cleared, so cases three
    // and four inherit earlier values. The option wins over the setting in both directions.
    const struct {
        std::optional<qint64> setting;
        QStringList option;
        bool oneHourBack;
    } cases[] = {
        {std::nullopt, {}, false},
        {1, {}, true},
        {1, {"--daylight-saving", "off"}, false},
        {0, {"--daylight-saving", "on"}, true},
    };
    for (const auto& c : cases) {
        printer.clearReceivedFrames();
        if (c.setting) {
            settings.writeInt("HorarioVerao", *c.setting);
        }
        ASSERT_EQ(run(QStringList{"clock", "set"} + c.option), 0) << err.toStdString();
        const auto sent = paramsOf('M', 200);
        ASSERT_EQ(sent.size(), 1u);
        const QDateTime time =
            QDateTime::fromString(QString::fromStdString(sent[0]), "ddMMyyyyHHmmss");
        // With the hour subtracted, the sent time lies about 3600 s before the PC time after the
        // run; the 2 s margin covers clock movement during the run.
        const qint64 back = time.secsTo(clock.now());
        EXPECT_NEAR(static_cast<double>(back), c.oneHourBack ? 3600.0 : 0.0, 2.0)
            << c.option.join(' ').toStdString();
    }
}

// Outside MIT one clock adjustment is still sent before the refusal. In MIT, 7 is stored as "007",
// and 0 is stored as "001".
TEST_F(ServiceCommands, EcfNumberAdjustsTheClockFirstAndNeedsMit) {
    EXPECT_EQ(run({"ecf-number", "7"}), 1);
    EXPECT_TRUE(messages.errors().last().contains("Operação habilitada apenas em MIT"));
    EXPECT_EQ(paramsOf('M', 200).size(), 1u);

    printer.setMitMode(true);
    ASSERT_EQ(run({"ecf-number", "7", "--json"}), 0) << err.toStdString();
    EXPECT_EQ(printer.registerText(107), "007");
    EXPECT_TRUE(err.contains("Núm. ECF: 007")) << err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object()["ecfNumber"].toString(), "007");
    EXPECT_EQ(run({"ecf-number", "0"}), 0);
    EXPECT_EQ(printer.registerText(107), "001");
}

TEST_F(ServiceCommands, ClearConfigAsksFirst) {
    printer.setMitMode(true);
    const std::string rates = printer.registerText(125);
    // On the console without --yes, only the mask is printed and the command exits with 1.
    EXPECT_EQ(run({"clear-config", "tax-rates,reports"}, true), 1);
    EXPECT_TRUE(out.contains("Máscara: XXZXXZ")) << out.toStdString();
    EXPECT_TRUE(paramsOf('M', 201).empty());
    EXPECT_TRUE(paramsOf('M', 200).empty());  // nothing changed before the answer
    EXPECT_EQ(printer.registerText(125), rates);

    ASSERT_EQ(run({"clear-config", "tax-rates,reports", "--yes"}, true), 0) << err.toStdString();
    // Once confirmed, tax-rates,reports sends mask XXZXXZ, fills register 125 with 80 bytes of
    // 0xFF, and sends one M 206 frame with "02".
    EXPECT_EQ(paramsOf('M', 201), std::vector<std::string>{"XXZXXZ"});
    EXPECT_EQ(printer.registerText(125), std::string(80, '\xFF'));
    EXPECT_EQ(paramsOf('M', 206), std::vector<std::string>{"02"});

    printer.clearReceivedFrames();
    // Frames are cleared first, so the "all" run is judged on its own frames alone.
    ASSERT_EQ(run({"clear-config", "all", "--yes", "--fp"}, true), 0) << err.toStdString();
    EXPECT_EQ(paramsOf('M', 201), std::vector<std::string>{"ZZZZZZ"});
    EXPECT_TRUE(paramsOf('M', 206).empty());  // -FP: the linked methods stay the user's
}

// Every malformed command exits with 2, and the empty frame list after all eight cases shows none
// reached the printer.
TEST_F(ServiceCommands, WrongArgumentsAreUsageErrors) {
    const QStringList cases[] = {
        {"clock"},
        {"clock", "get"},
        {"ecf-number"},
        {"ecf-number", "1234"},
        {"ecf-number", "7a"},
        {"clear-config"},
        {"clear-config", "taxes"},
        {"clear-config", "tax-rates,"},
    };
    for (const QStringList& words : cases) {
        EXPECT_EQ(run(words), 2) << words.join(' ').toStdString();
    }
    EXPECT_TRUE(printer.receivedFrames().empty());
}

}  // namespace
}  // namespace toolkr::testing
