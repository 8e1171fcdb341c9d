// `config send ARQUIVO`: the whole configuration sent to the printer, as "Enviar Dados" does,
// with a progress line per step on stderr and a summary table at the end.

#include "cli/ConfigSend.h"

#include "cli/CliStop.h"
#include "config/ConfigRecord.h"
#include "config/EcfNumbering.h"
#include "config/SendConfiguration.h"
#include "config/SendSummary.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/ForwardingMessages.h"
#include "platform/Messages.h"
#include "platform/PortMap.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace toolkr {

namespace {

// Written to stderr by checkConfigSend whenever parseConfigSend rejects the words.
const QString kSendUsage = QStringLiteral(
    "uso: config send ARQUIVO [--ecf NNN] [--increment] [--no-header] [--logo ARQUIVO] "
    "[--bank ARQUIVO] [--serial-copy PASTA]\n");

// Options that take the next word as their value. Since values is a map keyed by option, a
// repeated option keeps only its last value.
const QStringList kValued = {QStringLiteral("--ecf"), QStringLiteral("--logo"),
                             QStringLiteral("--bank"), QStringLiteral("--serial-copy")};
// Options without a value; a repeated flag is simply listed twice, and only contains() is ever
// asked of the list.
const QStringList kFlags = {QStringLiteral("--increment"), QStringLiteral("--no-header")};

// Exactly three characters, each an ASCII digit: "007" passes, "7", "0070" and "0a1" fail. It
// checks the shape of --ecf.
bool threeDigits(const QString& text) {
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

// An explicit setting in the command's context wins. Otherwise the stored integer "HorarioVerao"
// decides: missing or zero means off, any other number on.
bool daylightSavingInForce(const CliContext& cli) {
    if (cli.daylightSaving) {
        return *cli.daylightSaving;
    }
    return cli.session.settings.readInt(QStringLiteral("HorarioVerao")).value_or(0) != 0;
}

// The items that did not go in, one line each, with the port.
void printNotSent(CliContext& cli, const QString& port, const std::vector<SendItem>& items) {
    // Called after the whole summary table, once per printer; the port prefix keeps the listings
    // of several printers apart.
    for (const QString& line : itemLines(items, false)) {
        cli.out << port << ": " << line << '\n';
    }
}

// The last item the printer took, empty for none.
QString lastSentItem(const std::vector<SendItem>& items) {
    // Searched from the end, so the result is the latest Sent item even when refused or skipped
    // items follow it.
    const auto last = std::find_if(items.rbegin(), items.rend(), [](const SendItem& item) {
        return item.outcome == ItemOutcome::Sent;
    });
    // An empty result means nothing was sent; printItems shows it as "nenhum".
    return last == items.rend() ? QString() : last->item;
}

}  // namespace

// One pass over the words, in any order. Valued options consume the next word, flags are
// collected, and the first plain word is the file. Examples: "a.cfg --ecf 12" fails the
// three-digit check; a lone "--ecf" fails for want of a value; "a.cfg b.cfg" fails on the second
// file.
std::optional<ConfigSendArguments> parseConfigSend(const QStringList& words) {
    ConfigSendArguments parsed;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (kValued.contains(word)) {
            // A valued option as the last word has nothing to take.
            if (i + 1 >= words.size()) {
                return std::nullopt;
            }
            // ++i skips the value so it is not read again as a word. Any word is accepted as the
            // value, so "--ecf --logo" stores "--logo" as the ECF, which then fails the check
            // below.
            parsed.values[word] = words[++i];
        } else if (kFlags.contains(word)) {
            parsed.flags << word;
        } else if (word.startsWith(QLatin1String("--")) || !parsed.file.isEmpty()) {
            return std::nullopt;
        } else {
            parsed.file = word;
        }
    }
    if (parsed.file.isEmpty()) {
        return std::nullopt;
    }
    // Only the shape is checked here; without --ecf the record's own ECF number is used later.
    if (parsed.values.contains(QStringLiteral("--ecf")) &&
        !threeDigits(parsed.values[QStringLiteral("--ecf")])) {
        return std::nullopt;
    }
    return parsed;
}

// Used for checking the words without sending anything: a usage error is written to err, and the
// result says whether the words parse.
bool checkConfigSend(const QStringList& words, QTextStream& err) {
    if (!parseConfigSend(words)) {
        err << kSendUsage;
        return false;
    }
    return true;
}

namespace {

// Messages of one printer among several: each text names its port, and the lines of printers
// running side by side do not mix.
class PortMessages final : public ForwardingMessages {
  public:
    // The mutex is held by reference and owned by sendConfigFromCli. There it is declared before
    // the targets, so it outlives every PortMessages.
    PortMessages(Messages& shown, QString port, std::mutex& mutex)
        : ForwardingMessages(shown), port_(std::move(port)), mutex_(mutex) {}
    // Each override holds the shared lock for the whole forwarded call. An error, notice or
    // question, with the wait for its answer, therefore blocks the other printers' messages and
    // their progress lines until it is done.
    void error(const QString& text, const QString& title) override {
        const std::lock_guard lock(mutex_);
        ForwardingMessages::error(port_ + QStringLiteral(": ") + text, title);
    }
    void notice(const QString& text, const QString& title) override {
        const std::lock_guard lock(mutex_);
        ForwardingMessages::notice(port_ + QStringLiteral(": ") + text, title);
    }
    bool ask(const QString& text, const QString& title) override {
        const std::lock_guard lock(mutex_);
        return ForwardingMessages::ask(port_ + QStringLiteral(": ") + text, title);
    }

  private:
    QString port_;
    // Shared by every printer's messages and by the progress hooks, so none of their output
    // interleaves.
    std::mutex& mutex_;
};

// One printer of the run: its session (the command's own for a single printer, one of its
// own for each of several), what it was given and what it did.
struct Target {
    // Empty when a single printer was given no port; prepareTarget then records the name the link
    // opened.
    QString port;
    // Set only when there are several printers; the printer's own session reports through it.
    std::unique_ptr<PortMessages> messages;
    // Owns the session only for several printers; `session` then points here, otherwise at the
    // command's session. It is never null after the setup loop.
    std::unique_ptr<Session> ownSession;
    Session* session = nullptr;
    bool ready = false;  // connected, in MIT, with a taxpayer
    // The shared options with this printer's ECF number, and with no copy folder when its serial
    // was already seen. Set only for printers that are ready.
    SendOptions options;
    // Filled by runTarget; for a printer that was not ready it stays as constructed and is still
    // printed in the summary.
    SendReport report;
    // Time spent in SendConfiguration, from the session clock's milliseconds divided by 1000.
    double seconds = 0;
};

// Opens and checks one printer before anything is sent to any: false after its message.
bool prepareTarget(CliContext& cli, Target& target, bool several) {
    // The command's context, but for the printer's own session and port.
    CliContext own = {*target.session,
                      cli.out,
                      cli.err,
                      cli.ports,
                      target.port,
                      cli.speed,
                      cli.json,
                      {},
                      false,
                      cli.search,
                      false,
                      {},
                      {},
                      cli.daylightSaving};
    // A single printer uses the command's own context unchanged; with several, `own` carries this
    // printer's session and port instead.
    CliContext& context = several ? own : cli;
    Link& link = target.session->printer.link;
    // The turn lives until return, so connecting and both queries run inside it.
    const LinkTurn turn = link.waitTurn();
    // A failed connection ends the check; no message is added here.
    if (!ConnectPrinter(context, true)) {
        return false;
    }
    // With no port given, the name the link actually opened is kept for the messages and the
    // summary.
    if (target.port.isEmpty()) {
        target.port = QString::fromStdString(link.portName());
    }
    // The MIT check comes before the user check; both report through the printer's session, which
    // adds the port for several printers.
    if (!CmdKR11::InMitMode(link)) {
        target.session->messages.error(QStringLiteral("Coloque a impressora em MIT!"),
                                       QStringLiteral("Erro"));
        return false;
    }
    if (!CmdKR11::UserProgrammed(link)) {
        // Several printers: the port is already in front of every message.
        const QString where = several ? QString() : target.port + QStringLiteral(": ");
        // For one printer on COM1 the text reads "COM1: nenhum usuário…"; with several printers,
        // PortMessages already adds that prefix.
        target.session->messages.error(where + QStringLiteral("nenhum usuário gravado na "
                                                              "impressora; grave o usuário e "
                                                              "repita."),
                                       QStringLiteral("Erro"));
        return false;
    }
    return true;
}

// Two of the ports that name one device: the same name twice, or two names one path leads to.
QString samePortTwice(const CliContext& cli, const QStringList& ports) {
    // Kept parallel to `ports`, so the index of an earlier match also names its port.
    QStringList devices;
    for (const QString& port : ports) {
        QString device = port;
        // With a port map, each name is first turned into its device path.
        if (cli.ports != nullptr) {
            device = QString::fromStdString(cli.ports->devicePath(port.toStdString()));
        }
        // canonicalFilePath resolves links and is empty for a path that does not exist; such a
        // name is then compared as it is.
        const QString canonical = QFileInfo(device).canonicalFilePath();
        if (!canonical.isEmpty()) {
            device = canonical;
        }
        const qsizetype earlier = devices.indexOf(device);
        if (earlier >= 0) {
            // The same name twice gives "COM1"; two names leading to one device give "A e B". Only
            // the first repeat found is reported.
            return ports[earlier] == port ? port : ports[earlier] + QStringLiteral(" e ") + port;
        }
        devices << device;
    }
    return {};
}

// Runs one printer's whole send while holding its link's turn, and times it. With several
// printers, each call runs on its own worker thread. A family notice is shown only after the send,
// through the session's messages, which carry the port for several printers.
void runTarget(const ConfigRecord& record, Target& target, const SendHooks& hooks) {
    Session& session = *target.session;
    const LinkTurn turn = session.printer.link.waitTurn();
    const std::int64_t started = session.clock.tickMs();
    target.report = SendConfiguration(session, record, target.options, hooks);
    target.seconds = static_cast<double>(session.clock.tickMs() - started) / 1000.0;
    if (!target.report.familyNotice.isEmpty()) {
        session.messages.notice(target.report.familyNotice, QStringLiteral("Aviso"));
    }
}

// Writes one pipe-separated row in the order of the header printed by sendConfigFromCli, and
// returns the same data as JSON. The JSON also lists every item, which the text leaves to
// printItems. The step shows as "step/kSendSteps".
QJsonObject printTarget(CliContext& cli, const Target& target) {
    const SendReport& report = target.report;
    // The model and serial number are those the link's printer snapshot holds after the send.
    const PrinterInfo info = target.session->printer.link.printer().snapshot();
    const QString model = QString::fromStdString(info.modelCode);
    const QString stepText = QStringLiteral("%1/%2").arg(report.step).arg(kSendSteps);
    cli.out << target.port << " | " << model << " | " << QString::fromStdString(info.serialNumber)
            << " | " << report.ecfNumber << " | " << endText(report.end) << " | " << stepText
            << " | " << report.count(ItemOutcome::Sent) << " | "
            << report.count(ItemOutcome::Refused) << " | " << report.count(ItemOutcome::Skipped)
            << " | " << QString::number(target.seconds, 'f', 1) << '\n';
    QJsonArray items;
    for (const SendItem& item : report.items) {
        items.append(QJsonObject{{QStringLiteral("item"), item.item},
                                 {QStringLiteral("result"), outcomeText(item.outcome)},
                                 {QStringLiteral("detail"), item.detail}});
    }
    QJsonObject printer{{QStringLiteral("port"), target.port},
                        {QStringLiteral("model"), model},
                        {QStringLiteral("serial"), QString::fromStdString(info.serialNumber)},
                        {QStringLiteral("ecf"), report.ecfNumber},
                        {QStringLiteral("result"), endText(report.end)},
                        {QStringLiteral("step"), report.step},
                        {QStringLiteral("sent"), report.count(ItemOutcome::Sent)},
                        {QStringLiteral("refused"), report.count(ItemOutcome::Refused)},
                        {QStringLiteral("skipped"), report.count(ItemOutcome::Skipped)},
                        {QStringLiteral("seconds"), target.seconds},
                        {QStringLiteral("copy"), report.copyFile},
                        {QStringLiteral("items"), items}};
    // lastSent appears only for a stopped or failed send, as an empty string when nothing went in.
    if (report.end == SendEnd::Stopped || report.end == SendEnd::Failed) {
        printer.insert(QStringLiteral("lastSent"), lastSentItem(report.items));
    }
    return printer;
}

// Called for each printer after the table, so every listing of items not sent follows all the
// rows.
void printItems(CliContext& cli, const Target& target) {
    const SendReport& report = target.report;
    printNotSent(cli, target.port, report.items);
    if (report.end == SendEnd::Stopped || report.end == SendEnd::Failed) {
        const QString lastSent = lastSentItem(report.items);
        cli.out << target.port << ": último enviado: "
                << (lastSent.isEmpty() ? QStringLiteral("nenhum") : lastSent) << '\n';
    }
}

}  // namespace

// Checks everything it can before touching a printer: the file is read and decoded, repeated ports
// are refused and the user confirms. Then every printer is opened and checked, and ECF numbers are
// given out. The sends run, in parallel for several printers, and the result is a table and JSON
// data. The command ends with ExitUsage for a repeated port and ExitRefused for any other failure
// or any printer not fully clean.
int sendConfigFromCli(CliContext& cli, const QStringList& words) {
    // Dereferenced unchecked: the words must already be accepted by parseConfigSend, which
    // checkConfigSend tests.
    const ConfigSendArguments args = *parseConfigSend(words);
    Messages& messages = cli.session.messages;
    // The file first, parsed once: nothing is opened for a file that cannot be sent.
    QFile file(args.file);
    if (!file.open(QIODevice::ReadOnly)) {
        messages.error(QStringLiteral("Arquivo de Configuração Inexistente"),
                       QStringLiteral("Erro"));
        return ExitRefused;
    }
    const ConfigReadResult read = decodeConfigRecord(file.readAll());
    if (!read.record) {
        messages.error(read.problem, QStringLiteral("Erro"));
        return ExitRefused;
    }
    // Several printers only when more than one port is listed; otherwise the single cli.port is
    // used, even an empty one.
    const bool several = cli.portList.size() > 1;
    const QStringList ports = several ? cli.portList : QStringList{cli.port};
    if (several) {
        // A repeated device is refused before the question and before any connection.
        const QString twice = samePortTwice(cli, ports);
        if (!twice.isEmpty()) {
            cli.err << "config send: uma impressora por porta: " << twice << " repetida\n";
            return ExitUsage;
        }
    }
    // One confirmation covers all printers, asked before any of them is opened; with two ports it
    // reads "2 impressora(s)".
    if (!messages.ask(QStringLiteral("A configuração de %1 impressora(s) será apagada e "
                                     "substituída. Continuar?")
                          .arg(ports.size()),
                      QStringLiteral("Aviso"))) {
        return ExitRefused;
    }

    SendOptions options;
    // --ecf, when given, replaces the ECF number stored in the configuration record.
    options.ecfNumber =
        args.values.value(QStringLiteral("--ecf"), QString::fromStdString(read.record->ecfNumber));
    options.increment = args.flags.contains(QStringLiteral("--increment"));
    options.sendHeader = !args.flags.contains(QStringLiteral("--no-header"));
    options.daylightSavingInForce = daylightSavingInForce(cli);
    // Daylight saving is programmed exactly when it is in force.
    options.programDaylightSaving = options.daylightSavingInForce;
    options.logoFile = args.values.value(QStringLiteral("--logo"));
    // A logo or bank table is sent only when its file is named.
    options.sendLogo = !options.logoFile.isEmpty();
    options.bankFile = args.values.value(QStringLiteral("--bank"));
    options.sendBankTable = !options.bankFile.isEmpty();
    options.copyFolder = args.values.value(QStringLiteral("--serial-copy"));

    // Every printer is opened and checked before anything is sent to any of them.
    std::mutex shown;
    // Sized once and never resized, so the references to elements held by the hooks and worker
    // threads stay valid.
    std::vector<Target> targets(static_cast<std::size_t>(ports.size()));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Target& target = targets[i];
        target.port = ports[static_cast<qsizetype>(i)];
        if (several) {
            // With several printers, each session shares the command's clock, settings and opener
            // but speaks through its own PortMessages. Options and work directory are copied from
            // the command's session.
            target.messages = std::make_unique<PortMessages>(messages, target.port, shown);
            target.ownSession = std::make_unique<Session>(cli.session.clock, *target.messages,
                                                          cli.session.settings, *cli.opener);
            target.ownSession->options = cli.session.options;
            target.ownSession->workDirectory = cli.session.workDirectory;
            target.session = target.ownSession.get();
        } else {
            target.session = &cli.session;
        }
        // A printer that fails the check is skipped among several, while the others still go
        // ahead; a single printer ends the command at once.
        target.ready = prepareTarget(cli, target, several);
        if (!several && !target.ready) {
            return ExitRefused;
        }
    }
    // ECF numbers in port order, the increment numbering the printers that take part; one copy
    // per serial number.
    QString ecf = options.ecfNumber;
    QStringList serials;
    for (Target& target : targets) {
        if (!target.ready) {
            continue;
        }
        // Example: --ecf 005 --increment with printers A, B and C, where B is not ready. A gets
        // 005 and C the number nextEcfNumber gives after it. B takes no number, and at the end
        // `ecf` holds the number after C's.
        target.options = options;
        target.options.ecfNumber = ecf;
        if (options.increment) {
            ecf = nextEcfNumber(ecf);
        }
        const QString serial =
            QString::fromStdString(target.session->printer.link.printer().snapshot().serialNumber);
        // Serials are compared as raw text. The first port in order keeps the copy; a later one
        // with the same serial still gets the send, but with no copy folder.
        if (!options.copyFolder.isEmpty() && serials.contains(serial)) {
            target.session->messages.notice(
                QStringLiteral("número de série %1 já visto em outra porta; a cópia não é "
                               "gravada de novo.")
                    .arg(serial.trimmed()),
                QStringLiteral("Aviso"));
            target.options.copyFolder.clear();
        }
        serials << serial;
    }

    // Ctrl-C acts between commands (the progress hook), never inside an exchange: the command
    // in flight keeps its answer, so what the summary calls sent went in. It stops every
    // printer.
    std::atomic<bool> stop{false};
    // Each printer gets its own hooks sharing one stop flag. Its progress lambda keeps its own
    // last shown step, so repeated calls for one step print a single line, and steps below 1 are
    // never printed.
    const auto hooksFor = [&](Target& target) {
        SendHooks hooks;
        hooks.stop = &stop;
        hooks.progress = [&cli, &stop, &shown, &target, shownStep = 0](int step, int,
                                                                       const QString&) mutable {
            // Whichever printer's progress call sees Ctrl-C first sets the shared flag, which
            // every send reads through hooks.stop.
            if (cliStopRequested()) {
                stop = true;
            }
            if (step != shownStep && step >= 1) {
                shownStep = step;
                // The same mutex as PortMessages, so progress lines never cut into messages.
                const std::lock_guard lock(shown);
                cli.err << target.port << ": passo " << step << '/' << kSendSteps << ' '
                        << sendStepName(step) << '\n';
                // Flushed per line so progress shows while the sends are still running.
                cli.err.flush();
            }
        };
        return hooks;
    };
    if (several) {
        // One worker per printer; each holds its own link's turn.
        std::vector<std::thread> workers;
        for (Target& target : targets) {
            if (target.ready) {
                // The hooks are built on this thread and moved into the worker; the target is
                // captured by reference. Only ready printers get a thread.
                workers.emplace_back(
                    [&, hooks = hooksFor(target)] { runTarget(*read.record, target, hooks); });
            }
        }
        for (std::thread& worker : workers) {
            // All workers finish before any report is read for the summary.
            worker.join();
        }
    } else {
        // With one printer, the only target is known to be ready, since a failed check has already
        // returned.
        runTarget(*read.record, targets.front(), hooksFor(targets.front()));
    }

    cli.out << "Porta | Modelo | Núm. Série | ECF | Resultado | Passo | Enviados | Recusados | "
               "Ignorados | Tempo (s)\n";
    QJsonArray printers;
    bool completed = true;
    bool clean = true;
    // Every printer appears in the table, ready or not.
    for (const Target& target : targets) {
        printers.append(printTarget(cli, target));
        completed = completed && target.report.end == SendEnd::Completed;
        // completed asks only that every send ended Completed; clean also asks that no item was
        // refused. Skipped items affect neither.
        clean = clean && target.report.end == SendEnd::Completed &&
                target.report.count(ItemOutcome::Refused) == 0;
    }
    for (const Target& target : targets) {
        printItems(cli, target);
    }
    cli.data.insert(QStringLiteral("printers"), printers);
    // The next ECF number is shown only with --increment and only when every printer completed.
    if (options.increment && completed) {
        cli.out << "Próximo ECF: " << ecf << '\n';
        cli.data.insert(QStringLiteral("nextEcf"), ecf);
    }
    return clean ? ExitOk : ExitRefused;
}

}  // namespace toolkr
