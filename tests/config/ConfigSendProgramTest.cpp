// `config send` as a program against toolkr-sim, stopped with Ctrl-C as a technician would.

#include "config/ConfigFixture.h"
#include "support/ChildProcess.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace toolkr::testing {
namespace {

// Ctrl-C mid-run: the command in flight keeps its answer (the trace ends on one), nothing
// goes after it, and the summary names the last item the printer took.
TEST(ConfigSendProgram, CtrlCStopsBetweenCommandsAndNamesTheLastItemSent) {
    QTemporaryDir dir;
    const std::string link = dir.filePath(QStringLiteral("kr")).toStdString();
    const QString file = dir.filePath(QStringLiteral("loja.c2k"));
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(fixtureFile());
    }
    // Each answer a little late, so the run is still going when the signal comes.
    ChildProcess simulator(TOOLKR_SIM_PROGRAM,
                           {"--model", "KR-35 H", "--link", link, "--mit", "--slow", "20"});
    ASSERT_TRUE(simulator.readLine(10000).has_value()) << simulator.errors();

    ChildProcess send(TOOLKR_CLI_PROGRAM,
                      {"--port", link, "--speed", "9600", "--yes", "--trace", trace.toStdString(),
                       "config", "send", file.toStdString()});
    ASSERT_TRUE(send.waitForErrorText("passo 4/17", 60000)) << send.errors();
    send.signal(SIGINT);
    ASSERT_EQ(send.wait(60000), 1) << send.errors();

    const QString out = QString::fromStdString(send.output());
    const QString err = QString::fromStdString(send.errors());
    EXPECT_TRUE(out.contains(" | interrompido | ")) << out.toStdString();
    EXPECT_TRUE(err.contains("Aviso: Envio interrompido no passo ")) << err.toStdString();
    EXPECT_FALSE(err.contains("ERRO DE COMUNICAÇÃO")) << err.toStdString();
    EXPECT_FALSE(out.contains("Próximo ECF")) << out.toStdString();
    const QString marker = QString::fromStdString(link) + QStringLiteral(": último enviado: ");
    const qsizetype at = out.indexOf(marker);
    ASSERT_GE(at, 0) << out.toStdString();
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
            EXPECT_FALSE(lines[i].contains(QStringLiteral(" TX 1C 4D CB "))) << "ECF number sent";
        } else if (lines[i].contains(QStringLiteral(" RX "))) {
            lastRx = i;
        }
    }
    ASSERT_GE(lastTx, 0);
    EXPECT_GT(lastRx, lastTx)
        << lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join('\n').toStdString();
}

}  // namespace
}  // namespace toolkr::testing
