// Every command of toolkr-cli against a printer that answers every frame badly (random bytes,
// cut answers, answers to other commands, letters for digits, floods, late answers): each
// ends with a failure and a message, none crashes, hangs or reports success.

#include "cli/CliCommand.h"
#include "cli/CliRunner.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/RecordingMessages.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// The command's example as words, without the port and speed it names.
QStringList exampleWords(const CliCommand& command) {
    QStringList words = QProcess::splitCommand(command.example);
    words.removeFirst();  // the program's name
    for (const QString& option : {QStringLiteral("--port"), QStringLiteral("--speed")}) {
        const qsizetype at = words.indexOf(option);
        if (at >= 0 && at + 1 < words.size()) {
            words.remove(at, 2);
        }
    }
    return words;
}

class HostilePrinter : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(HostilePrinter, EveryCommandFailsWithAMessage) {
    std::uint32_t index = 0;
    for (const CliCommand& command : allCliCommands()) {
        ++index;
        if (!command.needsPrinter || command.example.isEmpty() ||
            command.name == QLatin1String("batch")) {
            continue;
        }
        SCOPED_TRACE(command.example.toStdString());
        ScaledClock clock{50};
        sim::SimPrinter printer(5, clock);
        printer.setPrintDuration(std::chrono::milliseconds(0));
        // Each command meets its own sequence of bad answers.
        printer.setHostile(GetParam() * 1000 + index);
        sim::SimPortOpener opener(printer, "COM1");
        MemorySettingsStore settings;
        RecordingMessages messages;
        for (int i = 0; i < 4; ++i) {
            messages.answer(true);  // as --yes answers the questions
        }
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{outStream, errStream, settings, &opener, &messages, &clock};

        QStringList words = exampleWords(command);
        words << QStringLiteral("--port") << QStringLiteral("COM1") << QStringLiteral("--speed")
              << QStringLiteral("9600");
        const int exitCode = runCli(words, environment);
        outStream.flush();
        errStream.flush();
        EXPECT_EQ(exitCode, ExitRefused)
            << "out: " << out.toStdString() << "\nerr: " << err.toStdString();
        EXPECT_FALSE(messages.errors().isEmpty() && err.isEmpty())
            << "failed without a word: " << out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, HostilePrinter, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace toolkr::testing
