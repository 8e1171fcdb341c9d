// `bank-table load ARQUIVO` loads the printer's bank table; `cheque print VALOR --bank NNN
// --city CIDADE --payee FAVORECIDO [--date dd/mm/aaaa] [--vertical] [--front-text TEXTO]
// [--back LINHA]... [--wait S]` prints one check as the "CHEQUES" window does, following the
// paper with ThreadCheque. Both only on the models with a check station (KR-2400, ORBE 3).

#include "fiscal/ChequeCommands.h"
#include "cli/CliCommand.h"
#include "cli/CliStop.h"
#include "cli/CouponArguments.h"
#include "cli/Subcommands.h"
#include "config/BankTable.h"
#include "fiscal/ThreadCheque.h"
#include "link/Link.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QDir>
#include <QJsonArray>

#include <condition_variable>
#include <mutex>

namespace toolkr {

namespace {

// Command names, used in the registrations and as prefixes of usage messages.
const QString kBankTable = QStringLiteral("bank-table");
const QString kCheque = QStringLiteral("cheque");
// Options taking a value. --back may be given several times, and all its values are kept in
// args->values.
const QStringList kChequeValued = {QStringLiteral("--bank"),       QStringLiteral("--city"),
                                   QStringLiteral("--payee"),      QStringLiteral("--date"),
                                   QStringLiteral("--front-text"), QStringLiteral("--back"),
                                   QStringLiteral("--wait")};
const QStringList kChequeFlags = {QStringLiteral("--vertical")};

// As the main window's "  Cheques   " button, enabled only for these two models.
bool refusedModel(CliContext& cli) {
    const int model = cli.session.printer.link.printer().model();
    if (model == ModelKR2400 || model == ModelOrbe3) {
        return false;
    }
    cli.session.messages.error(
        QStringLiteral("Cheques disponíveis apenas na KR-2400 e na ORBE 3."));
    return true;
}

// "1.234,56", "1234,56" or "1234.56" as twelve digits of cents.
std::optional<std::string> amountDigits(const QString& text) {
    QString plain = text.trimmed();
    if (plain.contains(QLatin1Char(','))) {
        plain.remove(QLatin1Char('.'));
    }
    return decimalDigits(plain, 2, CmdKR11::kChequeAmountDigits);
}

// What `printCheque` needs from the words: the frames ready to send, and the placement timeout.
struct ChequeRequest {
    ChequeFrames frames;
    std::int64_t waitMs = -1;  // --wait: how long to wait for the check to be put in
};

// `today` is passed in so that `run` can take the date from the session clock while `check` uses
// the system date. Required options are reported one at a time, in the order bank, city, payee.
std::optional<ChequeRequest> parseCheque(const QStringList& words, const QDate& today,
                                         QString& why) {
    const auto args = parseCouponArguments(words, kChequeValued, kChequeFlags, why);
    if (!args) {
        return std::nullopt;
    }
    // The first positional word must be "print" and the second is the amount, so exactly two are
    // allowed.
    if (args->words.size() != 2 || args->words.first() != QStringLiteral("print")) {
        why = QStringLiteral(
            "use \"cheque print VALOR --bank NNN --city CIDADE --payee "
            "FAVORECIDO\"");
        return std::nullopt;
    }
    for (const char* needed : {"--bank", "--city", "--payee"}) {
        if (!args->has(QString::fromLatin1(needed))) {
            why = QStringLiteral("falta %1").arg(QString::fromLatin1(needed));
            return std::nullopt;
        }
    }
    ChequeData cheque;
    const auto amount = amountDigits(args->words.at(1));
    if (!amount) {
        why = QStringLiteral("valor inválido: %1 (por exemplo 1.234,56)").arg(args->words.at(1));
        return std::nullopt;
    }
    cheque.amountDigits = QString::fromStdString(*amount);
    cheque.bank = args->value(QStringLiteral("--bank"));
    cheque.city = args->value(QStringLiteral("--city"));
    cheque.payee = args->value(QStringLiteral("--payee"));
    // The date defaults to `today`. A --date in another layout, or naming a day that does not
    // exist, leaves the QDate invalid and is refused.
    cheque.date = today;
    if (args->has(QStringLiteral("--date"))) {
        cheque.date =
            QDate::fromString(args->value(QStringLiteral("--date")), QStringLiteral("dd/MM/yyyy"));
        if (!cheque.date.isValid()) {
            why = QStringLiteral("--date espera dd/mm/aaaa");
            return std::nullopt;
        }
    }
    if (args->has(QStringLiteral("--front-text"))) {
        cheque.frontText = args->value(QStringLiteral("--front-text"));
    }
    // Repeated --back lines are joined with '\n', so `--back A --back B` gives two lines of back
    // text.
    if (args->has(QStringLiteral("--back"))) {
        cheque.backText = args->values.value(QStringLiteral("--back")).join(QLatin1Char('\n'));
    }
    cheque.orientation = args->has(QStringLiteral("--vertical"))
                             ? CmdKR11::ChequeOrientation::Vertical
                             : CmdKR11::ChequeOrientation::Horizontal;
    ChequeRequest request;
    // Left at -1 without --wait, which means no time limit. --wait 20 gives 20000 ms.
    if (args->has(QStringLiteral("--wait"))) {
        bool ok = false;
        const int seconds = args->value(QStringLiteral("--wait")).toInt(&ok);
        if (!ok || seconds <= 0) {
            why = QStringLiteral("--wait espera um número de segundos");
            return std::nullopt;
        }
        request.waitMs = std::int64_t{seconds} * 1000;
    }
    // chequeFrames can still refuse the data; its reason arrives through the same `why`.
    std::optional<ChequeFrames> frames = chequeFrames(cheque, why);
    if (!frames) {
        return std::nullopt;
    }
    request.frames = std::move(*frames);
    return request;
}

// Stable English names for the "outcome" key in the JSON data.
const char* outcomeKey(ChequeOutcome outcome) {
    switch (outcome) {
        case ChequeOutcome::Printed:
            return "printed";
        case ChequeOutcome::Cancelled:
            return "cancelled";
        case ChequeOutcome::Unanswered:
            return "unanswered";
        case ChequeOutcome::Refused:
            return "refused";
        case ChequeOutcome::NotRemoved:
            return "notRemoved";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

// Runs ThreadCheque on its own thread, while this thread prints its messages and decides when to
// cancel. The locals below are shared with the worker's callbacks, so they must outlive
// `worker.wait()`.
int printCheque(CliContext& cli, const QStringList& words) {
    QString why;
    auto request = parseCheque(words, cli.session.clock.now().date(), why);
    if (!request) {
        return usageError(cli, kCheque, why);
    }
    if (refusedModel(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    // The link's clock, used both for the timed wait and for timing --wait.
    Clock& clock = link.clock();
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by `mutex`: the worker's callbacks append messages and set the outcome, and the loop
    // reads them.
    QStringList shown;
    std::optional<ChequeOutcome> outcome;
    ThreadCheque worker(link);
    // The turn from waitTurn and the frames move into the worker. The first callback receives each
    // progress message and the second receives the final outcome; both notify `changed` after
    // releasing the lock.
    worker.start(
        link.waitTurn(), std::move(request->frames),
        [&](const QString& text) {
            {
                std::lock_guard lock(mutex);
                shown << text;
            }
            changed.notify_all();
        },
        [&](ChequeOutcome how) {
            {
                std::lock_guard lock(mutex);
                outcome = how;
            }
            changed.notify_all();
        });
    // Progress on stderr as it comes; Ctrl+C, or --wait seconds of waiting for the check to
    // be put in, act as "Cancelar".
    qsizetype printed = 0;
    // The tick at which the latest message began with kChequePlace. Any later message clears it,
    // so --wait only counts while that message is the last one shown.
    std::optional<std::int64_t> placeSinceMs;
    for (;;) {
        QStringList fresh;
        bool ended = false;
        {
            std::unique_lock lock(mutex);
            // Wakes on a new message, on the outcome, or after at most 100 ms. That is how Ctrl+C
            // and the timeout are noticed even while the worker is silent.
            clock.waitUntil(changed, lock, clock.tickMs() + 100,
                            [&] { return outcome.has_value() || shown.size() > printed; });
            // New messages are copied under the lock and written to stderr after it is released,
            // so the callbacks are not held up by the writes.
            fresh = shown.mid(printed);
            printed = shown.size();
            ended = outcome.has_value();
        }
        for (const QString& text : fresh) {
            cli.err << text << '\n';
            // For example, a placement message at tick 5000 with --wait 10 leads to a cancel at
            // tick 15000 or later, if no other message arrived first.
            placeSinceMs =
                text.startsWith(kChequePlace) ? std::optional(clock.tickMs()) : std::nullopt;
        }
        cli.err.flush();
        // Messages that arrived with the outcome are printed before leaving the loop.
        if (ended) {
            break;
        }
        if (cliStopRequested() || (placeSinceMs && request->waitMs >= 0 &&
                                   clock.tickMs() - *placeSinceMs >= request->waitMs)) {
            // Keeps being called on later passes until the worker reports an outcome.
            worker.cancel();
        }
    }
    // Joins the worker, so no callback can touch `shown` or `outcome` afterwards; both are then
    // read without the lock.
    worker.wait();
    // `outcome` is set here, because the loop only ends once it has a value.
    cli.data.insert(QStringLiteral("outcome"), QLatin1String(outcomeKey(*outcome)));
    cli.data.insert(QStringLiteral("messages"), QJsonArray::fromStringList(shown));
    if (*outcome == ChequeOutcome::Cancelled) {
        cli.session.messages.notice(QStringLiteral("Impressão de cheque cancelada."));
    }
    // Only Printed exits 0; cancellation and every other outcome exit 1.
    return *outcome == ChequeOutcome::Printed ? ExitOk : ExitRefused;
}

// The system date stands in for the session clock here, since only the syntax and data are judged.
bool checkCheque(const QStringList& words, QTextStream& err) {
    QString why;
    if (!parseCheque(words, QDate::currentDate(), why)) {
        err << kCheque << ": " << why << '\n';
        return false;
    }
    return true;
}

bool checkBankTable(const QStringList& words, QTextStream& err) {
    if (words.size() != 2 || words.first() != QStringLiteral("load")) {
        err << kBankTable << ": use \"bank-table load ARQUIVO\"\n";
        return false;
    }
    return true;
}

// The same shape test as checkBankTable, answered as a usage error when `run` is reached with
// other words.
int loadBankTable(CliContext& cli, const QStringList& words) {
    if (words.size() != 2 || words.first() != QStringLiteral("load")) {
        return usageError(cli, kBankTable, QStringLiteral("use \"bank-table load ARQUIVO\""));
    }
    if (refusedModel(cli)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    // The path found from the given name and the current directory is the one uploaded, and it is
    // recorded under "file".
    const QString path = findBankTableFile(words.at(1), QDir::currentPath());
    // The turn is held across the whole upload.
    const LinkTurn turn = link.waitTurn();
    const BankTableOutcome outcome = UploadBankTable(link, path);
    cli.data.insert(QStringLiteral("file"), path);
    // The printer's code is recorded only on a Refused result. Any result other than Accepted
    // exits 1.
    if (outcome.result == BankTableResult::Refused) {
        cli.data.insert(QStringLiteral("code"), outcome.code);
    }
    if (outcome.result != BankTableResult::Accepted) {
        return ExitRefused;
    }
    cli.session.messages.notice(QStringLiteral("Tabela de cheques carregada!"),
                                QStringLiteral("Aviso"));
    return ExitOk;
}

}  // namespace

// Both commands register with needsPrinter and identify, because refusedModel reads the model.
void addChequeCommands(CliCommands& commands) {
    commands.push_back({kBankTable, QStringLiteral("load ARQUIVO"),
                        QStringLiteral("carrega a tabela de bancos na impressora (KR-2400 e "
                                       "ORBE 3), enviando o arquivo sem alterá-lo"),
                        true, true, loadBankTable, checkBankTable,
                        QStringLiteral("toolkr-cli bank-table load bancos.txt --port COM1")});
    commands.push_back(
        {kCheque,
         QStringLiteral("print VALOR --bank NNN --city CIDADE --payee FAVORECIDO "
                        "[--date dd/mm/aaaa] [--vertical] [--front-text TEXTO] [--back LINHA]... "
                        "[--wait S]"),
         QStringLiteral("imprime um cheque (KR-2400 e ORBE 3), acompanhando o papel; Ctrl+C ou "
                        "--wait S esperando o cheque cancelam"),
         true, true, printCheque, checkCheque,
         QStringLiteral("toolkr-cli cheque print 1.234,56 --bank 001 --city Campinas --payee "
                        "\"Maria Souza\" --back \"Depositar em conta\" --port COM1")});
}

}  // namespace toolkr
