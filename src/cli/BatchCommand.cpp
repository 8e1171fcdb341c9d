// `batch`: many commands on one open link, one a line, so a whole coupon is one call.

#include "cli/CliCommand.h"
#include "cli/CliStop.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QFile>
#include <QProcess>

#include <cstdio>

namespace toolkr {

namespace {

struct BatchLine {
    int number;  // from 1, as an editor counts
    QString text;
    QStringList words;
};

// The file's commands: blank lines and lines starting with '#' left out, the words split as
// a shell splits them (double quotes keep spaces).
std::vector<BatchLine> batchLines(const QString& text) {
    std::vector<BatchLine> lines;
    const QStringList all = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString line = all[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        lines.push_back({static_cast<int>(i + 1), line, QProcess::splitCommand(line)});
    }
    return lines;
}

bool checkBatch(const QStringList& args, QTextStream& err) {
    if (args.size() > 1) {
        err << "uso: batch [ARQUIVO|-]\n";
        return false;
    }
    return true;
}

int batch(CliContext& cli, const QStringList& args) {
    const QString name = args.value(0, QStringLiteral("-"));
    QFile file;
    const bool opened = name == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(name), file.open(QIODevice::ReadOnly));
    if (!opened) {
        cli.session.messages.error(
            QStringLiteral("Não foi possível abrir %1: %2").arg(name, file.errorString()));
        return ExitRefused;
    }
    const std::vector<BatchLine> lines = batchLines(QString::fromUtf8(file.readAll()));
    // Every line is checked before the first is sent, so a typing error sends nothing.
    for (const BatchLine& line : lines) {
        QString why;
        if (!cli.checkWords(line.words, why)) {
            cli.err << "batch: linha " << line.number << ": " << line.text << '\n' << why << '\n';
            cli.err.flush();
            return ExitUsage;
        }
    }
    int firstFailure = ExitOk;
    int done = 0;
    for (const BatchLine& line : lines) {
        if (cliStopRequested()) {
            cli.err << "batch: interrompido; " << done << " de " << lines.size()
                    << " comandos executados\n";
            return ExitRefused;
        }
        const int exitCode = cli.runWords(line.words);
        ++done;
        if (exitCode != ExitOk && firstFailure == ExitOk) {
            firstFailure = exitCode;
            cli.err << "batch: linha " << line.number << " falhou (" << exitCode
                    << "): " << line.text << '\n';
            if (!cli.keepGoing) {
                break;
            }
        }
    }
    cli.err.flush();
    return firstFailure;
}

}  // namespace

void addBatchCommand(CliCommands& commands) {
    commands.push_back({QStringLiteral("batch"), QStringLiteral("[ARQUIVO|-]"),
                        QStringLiteral("executa os comandos do arquivo (ou da entrada), um por "
                                       "linha, com a porta aberta uma vez só; para no primeiro "
                                       "que falhar, salvo com --keep-going"),
                        false, false, batch, checkBatch,
                        QStringLiteral("toolkr-cli batch cupom.txt --port COM1 --json")});
}

}  // namespace toolkr
