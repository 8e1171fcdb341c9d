// `config send` as a program against toolkr-sim, stopped with Ctrl-C as a technician would.

#include "config/ConfigFixture.h"
#include "support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace toolkr::testing {
namespace {

// Ctrl-C mid-run: the command in flight keeps its answer (the trace ends on one), nothing
// goes after it, and the summary names the last item the printer took.
TEST(ConfigSendProgram, CtrlCStopsBetweenCommandsAndNamesTheLastItemSent) {
    // QTemporaryDir removes itself when the test ends, so the link, the file and the trace all go
    // with it.
    QTemporaryDir dir;
    // Both child processes receive this path, the simulator as --link and the CLI as --port, and
    // that is how the two meet.
    const std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    const QString file = dir.filePath(QStringLiteral("loja.c2k"));
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The inner block closes the QFile, so the bytes are on disk before the CLI reads them.
        out.write(fixtureFile());
    }
    // Each answer a little late, so the run is still going when the signal comes.
    ChildProcess simulator(TOOLKR_SIM_PROGRAM,
                           {"--model", "KR-35 H", "--link", link, "--mit", "--slow", "20"});
    // The simulator's first line counts as its sign that it is up; without it the CLI could try
    // the link before it exists.
    ASSERT_TRUE(simulator.readLine(10000).has_value()) << simulator.errors();

    ChildProcess send(TOOLKR_CLI_PROGRAM,
                      {"--port", link, "--speed", "9600", "--yes", "--trace", trace.toStdString(),
                       "config", "send", file.toStdString()});
    // Progress goes to the error stream; waiting for step 4 of 17, with each answer slowed by
    // --slow 20, makes the signal land while steps remain.
    ASSERT_TRUE(send.waitForErrorText("passo 4/17", 60000)) << send.errors();
    send.signal(SIGINT);
    // Exit code 1 is the interrupted outcome; 60 seconds leave time for the command in flight to
    // get its answer.
    ASSERT_EQ(send.wait(60000), 1) << send.errors();

    const QString out = QString::fromStdString(send.output());
    const QString err = QString::fromStdString(send.errors());
    EXPECT_TRUE(out.contains(" | interrompido | ")) << out.toStdString();
    EXPECT_TRUE(err.contains("Aviso: Envio interrompido no passo ")) << err.toStdString();
    // An interruption must not be reported as a communication failure, and no next-number line may
    // appear for a run that did not finish.
    EXPECT_FALSE(err.contains("ERRO DE COMUNICAÇÃO")) << err.toStdString();
    EXPECT_FALSE(out.contains("Próximo ECF")) << out.toStdString();
    const QString marker = QString::fromStdString(link) + QStringLiteral(": último enviado: ");
    const qsizetype at = out.indexOf(marker);
    ASSERT_GE(at, 0) << out.toStdString();
    // This takes the rest of the line after the marker; "nenhum" would mean nothing went before
    // the signal, which step 4 already rules out.
    const QString lastSent = out.mid(at + marker.size()).section(QLatin1Char('\n'), 0, 0);
    EXPECT_NE(lastSent, "nenhum");

    // The trace: the last frame sent has its answer after it, and no ECF number went.
    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(traced.readAll()).split(QLatin1Char('\n'));
    qsizetype lastTx = -1;
    qsizetype lastRx = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral(" TX "))) {
            lastTx = i;
            // This byte prefix is the frame that sends the ECF number; it must not appear because
            // the run stops before it.
            EXPECT_FALSE(lines[i].contains(QStringLiteral(" TX 1C 4D CB "))) << "ECF number sent";
        } else if (lines[i].contains(QStringLiteral(" RX "))) {
            lastRx = i;
        }
    }
    ASSERT_GE(lastTx, 0);
    // An RX line after the last TX means the frame in flight got its answer before the program
    // stopped; on failure the last five trace lines are shown.
    EXPECT_GT(lastRx, lastTx)
        << lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join('\n').toStdString();
}

// The bench of four printers, each a toolkr-sim of its own: two take the file, one refuses
// its report names, one is out of MIT; the copies differ from the file in the ECF number only.
TEST(ConfigSendProgram, FourSimulatedPrintersSideBySide) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("loja.c2k"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(fixtureFile());
    }
    // One entry per printer: two in MIT with distinct serial numbers, one in MIT whose C205
    // command always fails with 038, and one without --mit.
    const std::vector<std::vector<std::string>> extras = {
        {"--mit", "--serial", "KV0501BR000000000001"},
        {"--mit", "--serial", "KV0501BR000000000002"},
        {"--mit", "--error", "C205=038"},
        {},
    };
    std::vector<std::unique_ptr<ChildProcess>> simulators;
    std::vector<std::string> links;
    std::vector<std::string> arguments = {"--speed", "9600", "--yes"};
    for (std::size_t i = 0; i < extras.size(); ++i) {
        links.push_back(dir.filePath(QStringLiteral("kr%1").arg(i + 1)).toStdString());
        std::vector<std::string> simArguments = {"--model", "KR-35 H", "--link", links.back()};
        simArguments.insert(simArguments.end(), extras[i].begin(), extras[i].end());
        simulators.push_back(std::make_unique<ChildProcess>(TOOLKR_SIM_PROGRAM, simArguments));
        ASSERT_TRUE(simulators.back()->readLine(10000).has_value()) << simulators.back()->errors();
        // Each simulator adds its own --port pair, so the CLI sees the four links in simulator
        // order.
        arguments.insert(arguments.end(), {"--port", links.back()});
    }
    const QString copies = dir.filePath(QStringLiteral("copias"));
    // --ecf 001 with --increment gives the printers that take the file 001 and 002 in port order;
    // --serial-copy writes one copy per serial number.
    arguments.insert(arguments.end(), {"config", "send", file.toStdString(), "--ecf", "001",
                                       "--increment", "--serial-copy", copies.toStdString()});
    ChildProcess send(TOOLKR_CLI_PROGRAM, arguments);
    // Exit 1 because two of the four printers fail; 120 seconds cover all four runs.
    ASSERT_EQ(send.wait(120000), 1) << send.output() << send.errors();

    const QString out = QString::fromStdString(send.output());
    // This returns the first output line that starts with the link and " | ", or an empty string,
    // so a missing row fails the checks below instead of throwing.
    const auto row = [&](std::size_t i) {
        const QString start = QString::fromStdString(links[i]) + QStringLiteral(" | ");
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            if (line.startsWith(start)) {
                return line;
            }
        }
        return QString();
    };
    EXPECT_TRUE(row(0).contains(" | 001 | ok | 17/17 | ")) << out.toStdString();
    EXPECT_TRUE(row(1).contains(" | 002 | ok | 17/17 | ")) << out.toStdString();
    // The refusal stops the third printer at step 5 of 17, and the printer out of MIT gets no step
    // at all.
    EXPECT_TRUE(row(2).contains(" | recusado | 5/17 | ")) << out.toStdString();
    EXPECT_TRUE(row(3).contains(" | não enviado | 0/17 | ")) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromStdString(links[2]) +
                             ": RG02: recusado (038 - Relatório gerencial já programado)"))
        << out.toStdString();
    EXPECT_NE(send.errors().find(links[3] + ": Coloque a impressora em MIT!"), std::string::npos)
        << send.errors();
    for (const char* ecf : {"001", "002"}) {
        QByteArray expected = fixtureFile();
        // Byte 1579 holds the ECF number, so each copy must differ from the fixture only there.
        put(expected, 1579, ecf);
        QFile copy(QDir(copies).filePath(
            QStringLiteral("NSKV0501BR00000000000%1.c2k").arg(QChar::fromLatin1(ecf[2]))));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << ecf;
        EXPECT_EQ(copy.readAll(), expected) << ecf;
    }
}

}  // namespace
}  // namespace toolkr::testing
