// The macro player from the command line: plays a recorded macro file a number of times.

#include "cli/CliCommand.h"
#include "cli/CliStop.h"
#include "fiscal/MacroFile.h"
#include "fiscal/ThreadMacroPlay.h"
#include "link/CmdKR11.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace toolkr {

namespace {

// Upper bound for --runs, also written into kUsage.
constexpr int kMaxRuns = 500;
const char* const kUsage = "uso: macro play ARQUIVO [--runs N]  (N de 1 a 500)\n";

struct PlayArguments {
    QString file;
    int runs = 1;
};

// The first word must be "play"; after it come one file and an optional --runs N in any order, so
// "play v.b2k --runs 3" and "play --runs 3 v.b2k" both give file v.b2k and three runs.
std::optional<PlayArguments> parse(const QStringList& args) {
    if (args.isEmpty() || args[0] != QLatin1String("play")) {
        return std::nullopt;
    }
    PlayArguments parsed;
    bool haveFile = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs")) {
            bool number = false;
            parsed.runs = i + 1 < args.size() ? args[i + 1].toInt(&number) : 0;
            if (!number || parsed.runs < 1 || parsed.runs > kMaxRuns) {
                return std::nullopt;
            }
            ++i;
        } else if (!haveFile) {
            parsed.file = args[i];
            haveFile = true;
        } else {
            // A second plain word is rejected, as is a --runs with no value or outside 1 to
            // kMaxRuns.
            return std::nullopt;
        }
    }
    // Without a file there is nothing to play, so parsing fails even when --runs was valid.
    return haveFile ? std::optional(parsed) : std::nullopt;
}

bool check(const QStringList& args, QTextStream& err) {
    if (!parse(args)) {
        err << kUsage;
        return false;
    }
    return true;
}

// The printer's decimals, as the fiscal window would have loaded them with its tables.
void takePrinterDecimals(Session& session) {
    // Register 139 holds the decimals; only its first two characters are kept, and an answer
    // shorter than two leaves the tables as they are.
    const std::string decimals = CmdKR11::ReadRegister(session.printer.link, "139");
    if (decimals.size() >= 2) {
        FiscalTableLists lists = session.printer.fiscalTables.lists();
        lists.decimals = QString::fromLatin1(decimals.substr(0, 2));
        // The loaded flag is passed back unchanged, so only the decimals change.
        session.printer.fiscalTables.setLists(lists, session.printer.fiscalTables.loaded());
    }
}

int play(CliContext& cli, const QStringList& args) {
    const PlayArguments parsed = *parse(args);
    Messages& messages = cli.session.messages;
    QFile file(parsed.file);
    if (!file.open(QIODevice::ReadOnly)) {
        messages.error(QStringLiteral("Não foi possível abrir o arquivo\r\n%1")
                           .arg(QDir::toNativeSeparators(parsed.file)));
        return ExitRefused;
    }
    const QByteArray contents = file.readAll();
    // The file's tag is checked on the whole contents before any command reaches the printer.
    if (!MacroFile::IsKnownTag(
            std::string_view(contents.constData(), static_cast<std::size_t>(contents.size())))) {
        messages.error(QStringLiteral(
            "O arquivo especificado é incompatível\r\ncom a impressora em uso!\r\n"));
        return ExitRefused;
    }
    takePrinterDecimals(cli.session);

    // Stays at -1 until the player first reports runs left, which lets an early stop fall back to
    // the requested count.
    int runsLeft = -1;
    ThreadMacroPlay::Hooks hooks;
    // The hooks capture locals by reference; that holds because player.run() returns before this
    // function does.
    hooks.runsLeft = [&](int left) {
        runsLeft = left;
        cli.out << "Execuções restantes: " << left << '\n';
        cli.out.flush();
    };
    hooks.resending = [&](const std::string& errorCode) {
        cli.err << "macro: a impressora respondeu " << QString::fromStdString(errorCode)
                << "; reenviando o comando (Ctrl+C interrompe)\n";
        cli.err.flush();
    };
    Link& link = cli.session.printer.link;
    // The link is marked as playing a macro only for the span of run() and set back to idle
    // afterwards.
    link.MacroState() = MacroPlaying;
    ThreadMacroPlay player(cli.session, contents, parsed.runs, std::move(hooks));
    player.run();
    link.MacroState() = MacroIdle;
    // A stop request is checked before the run count, so an interrupted play always exits refused.
    if (cliStopRequested()) {
        cli.err << "macro: interrompida; execuções restantes: "
                << (runsLeft < 0 ? parsed.runs : runsLeft) << '\n';
        return ExitRefused;
    }
    // Every run done: success. Ended early (refusal answered No, silent printer): failure.
    return runsLeft == 0 ? ExitOk : ExitRefused;
}

}  // namespace

void addMacroCommands(CliCommands& commands) {
    commands.push_back({QStringLiteral("macro"), QStringLiteral("play ARQUIVO [--runs N]"),
                        QStringLiteral("envia uma seqüência de comandos gravada (*.b2k) N vezes"),
                        true, false, play, check,
                        QStringLiteral("toolkr-cli macro play venda.b2k --runs 3 --port COM1")});
}

}  // namespace toolkr
