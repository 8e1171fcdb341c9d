// `config send ARQUIVO`: the whole configuration sent to the printer, as "Enviar Dados" does,
// with a progress line per step on stderr and a summary table at the end.

#include "cli/ConfigSend.h"

#include "cli/CliStop.h"
#include "config/ConfigRecord.h"
#include "config/SendConfiguration.h"
#include "config/SendSummary.h"
#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"

#include <QFile>
#include <QJsonArray>

#include <algorithm>

namespace toolkr {

namespace {

const QString kSendUsage = QStringLiteral(
    "uso: config send ARQUIVO [--ecf NNN] [--increment] [--no-header] [--logo ARQUIVO] "
    "[--bank ARQUIVO] [--serial-copy PASTA]\n");

const QStringList kValued = {QStringLiteral("--ecf"), QStringLiteral("--logo"),
                             QStringLiteral("--bank"), QStringLiteral("--serial-copy")};
const QStringList kFlags = {QStringLiteral("--increment"), QStringLiteral("--no-header")};

bool threeDigits(const QString& text) {
    return text.size() == 3 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return c >= QLatin1Char('0') && c <= QLatin1Char('9');
           });
}

bool daylightSavingInForce(const CliContext& cli) {
    if (cli.daylightSaving) {
        return *cli.daylightSaving;
    }
    return cli.session.settings.readInt(QStringLiteral("HorarioVerao")).value_or(0) != 0;
}

// The items that did not go in, one line each, with the port.
void printNotSent(CliContext& cli, const QString& port, const std::vector<SendItem>& items) {
    for (const QString& line : itemLines(items, false)) {
        cli.out << port << ": " << line << '\n';
    }
}

// The last item the printer took, empty for none.
QString lastSentItem(const std::vector<SendItem>& items) {
    const auto last = std::find_if(items.rbegin(), items.rend(), [](const SendItem& item) {
        return item.outcome == ItemOutcome::Sent;
    });
    return last == items.rend() ? QString() : last->item;
}

}  // namespace

std::optional<ConfigSendArguments> parseConfigSend(const QStringList& words) {
    ConfigSendArguments parsed;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (kValued.contains(word)) {
            if (i + 1 >= words.size()) {
                return std::nullopt;
            }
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
    if (parsed.values.contains(QStringLiteral("--ecf")) &&
        !threeDigits(parsed.values[QStringLiteral("--ecf")])) {
        return std::nullopt;
    }
    return parsed;
}

bool checkConfigSend(const QStringList& words, QTextStream& err) {
    if (!parseConfigSend(words)) {
        err << kSendUsage;
        return false;
    }
    return true;
}

int sendConfigFromCli(CliContext& cli, const QStringList& words) {
    const ConfigSendArguments args = *parseConfigSend(words);
    Messages& messages = cli.session.messages;
    // The file first: nothing is opened for a file that cannot be sent.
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
    if (!messages.ask(QStringLiteral("A configuração de %1 impressora(s) será apagada e "
                                     "substituída. Continuar?")
                          .arg(1),
                      QStringLiteral("Aviso"))) {
        return ExitRefused;
    }
    if (!ConnectPrinter(cli, true)) {
        return ExitRefused;
    }
    Link& link = cli.session.printer.link;
    // Ctrl-C acts between commands (the progress hook below), never inside an exchange: the
    // command in flight keeps its answer, so what the summary calls sent went in.
    const LinkTurn turn = link.waitTurn();
    const QString port = cli.port.isEmpty() ? QString::fromStdString(link.portName()) : cli.port;

    if (!CmdKR11::InMitMode(link)) {
        messages.error(QStringLiteral("Coloque a impressora em MIT!"), QStringLiteral("Erro"));
        return ExitRefused;
    }
    if (!CmdKR11::UserProgrammed(link)) {
        messages.error(QStringLiteral("%1: nenhum usuário gravado na impressora; grave o "
                                      "usuário e repita.")
                           .arg(port),
                       QStringLiteral("Erro"));
        return ExitRefused;
    }

    SendOptions options;
    options.ecfNumber =
        args.values.value(QStringLiteral("--ecf"), QString::fromStdString(read.record->ecfNumber));
    options.increment = args.flags.contains(QStringLiteral("--increment"));
    options.sendHeader = !args.flags.contains(QStringLiteral("--no-header"));
    options.daylightSavingInForce = daylightSavingInForce(cli);
    options.programDaylightSaving = options.daylightSavingInForce;
    options.logoFile = args.values.value(QStringLiteral("--logo"));
    options.sendLogo = !options.logoFile.isEmpty();
    options.bankFile = args.values.value(QStringLiteral("--bank"));
    options.sendBankTable = !options.bankFile.isEmpty();
    options.copyFolder = args.values.value(QStringLiteral("--serial-copy"));

    std::atomic<bool> stop{false};
    int shownStep = 0;
    SendHooks hooks;
    hooks.stop = &stop;
    hooks.progress = [&](int step, int, const QString&) {
        if (cliStopRequested()) {
            stop = true;
        }
        if (step != shownStep && step >= 1) {
            shownStep = step;
            cli.err << port << ": passo " << step << '/' << kSendSteps << ' ' << sendStepName(step)
                    << '\n';
            cli.err.flush();
        }
    };
    const std::int64_t started = cli.session.clock.tickMs();
    const SendReport report = SendConfiguration(cli.session, *read.record, options, hooks);
    const double seconds = static_cast<double>(cli.session.clock.tickMs() - started) / 1000.0;
    if (!report.familyNotice.isEmpty()) {
        messages.notice(report.familyNotice, QStringLiteral("Aviso"));
    }

    const PrinterInfo info = link.printer().snapshot();
    const QString model = QString::fromStdString(info.modelCode);
    const QString stepText = QStringLiteral("%1/%2").arg(report.step).arg(kSendSteps);
    cli.out << "Porta | Modelo | Núm. Série | ECF | Resultado | Passo | Enviados | Recusados | "
               "Ignorados | Tempo (s)\n"
            << port << " | " << model << " | " << QString::fromStdString(info.serialNumber) << " | "
            << report.ecfNumber << " | " << endText(report.end) << " | " << stepText << " | "
            << report.count(ItemOutcome::Sent) << " | " << report.count(ItemOutcome::Refused)
            << " | " << report.count(ItemOutcome::Skipped) << " | "
            << QString::number(seconds, 'f', 1) << '\n';
    printNotSent(cli, port, report.items);
    const QString lastSent = lastSentItem(report.items);
    const bool unfinished = report.end == SendEnd::Stopped || report.end == SendEnd::Failed;
    if (unfinished) {
        cli.out << port << ": último enviado: "
                << (lastSent.isEmpty() ? QStringLiteral("nenhum") : lastSent) << '\n';
    }
    QJsonArray items;
    for (const SendItem& item : report.items) {
        items.append(QJsonObject{{QStringLiteral("item"), item.item},
                                 {QStringLiteral("result"), outcomeText(item.outcome)},
                                 {QStringLiteral("detail"), item.detail}});
    }
    if (!report.nextEcfNumber.isEmpty()) {
        cli.out << "Próximo ECF: " << report.nextEcfNumber << '\n';
    }
    QJsonObject printer{{QStringLiteral("port"), port},
                        {QStringLiteral("model"), model},
                        {QStringLiteral("serial"), QString::fromStdString(info.serialNumber)},
                        {QStringLiteral("ecf"), report.ecfNumber},
                        {QStringLiteral("result"), endText(report.end)},
                        {QStringLiteral("step"), report.step},
                        {QStringLiteral("sent"), report.count(ItemOutcome::Sent)},
                        {QStringLiteral("refused"), report.count(ItemOutcome::Refused)},
                        {QStringLiteral("skipped"), report.count(ItemOutcome::Skipped)},
                        {QStringLiteral("seconds"), seconds},
                        {QStringLiteral("copy"), report.copyFile},
                        {QStringLiteral("items"), items}};
    if (unfinished) {
        printer.insert(QStringLiteral("lastSent"), lastSent);
    }
    cli.data.insert(QStringLiteral("printers"), QJsonArray{printer});
    if (!report.nextEcfNumber.isEmpty()) {
        cli.data.insert(QStringLiteral("nextEcf"), report.nextEcfNumber);
    }
    const bool clean = report.end == SendEnd::Completed && report.count(ItemOutcome::Refused) == 0;
    return clean ? ExitOk : ExitRefused;
}

}  // namespace toolkr
