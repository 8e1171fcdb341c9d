#include "cli/CliRunner.h"

#include "cli/CliCommand.h"
#include "cli/CliHelp.h"
#include "cli/CliOptions.h"
#include "cli/CliStop.h"
#include "cli/LastErrorMessages.h"
#include "link/LinkTurn.h"
#include "link/Models.h"
#include "link/TraceFile.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "session/Session.h"
#include "session/SettingsRepair.h"
#include "sim/DocumentStation.h"
#include "sim/PrinterModels.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"

#include <QJsonDocument>

#include <algorithm>
#include <memory>

namespace toolkr {

namespace {

const CliCommand* findCommand(const CliCommands& commands, const QString& name) {
    const auto found =
        std::find_if(commands.begin(), commands.end(),
                     [&](const CliCommand& command) { return command.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

int usageError(QTextStream& err, const QString& why) {
    err << why << "\n(toolkr-cli --help mostra o uso)\n";
    err.flush();
    return ExitUsage;
}

// `help`, `help COMMAND`, `--help`, `COMMAND --help`, the completion script and the manual
// page; nothing when the line asks for none of them.
std::optional<int> answerHelp(const CliCommandLine& line, const CliCommands& commands,
                              QTextStream& out, QTextStream& err) {
    if (!line.completion.isEmpty()) {
        printBashCompletion(out, commands);
        return ExitOk;
    }
    if (line.manpage) {
        printManPage(out, commands);
        return ExitOk;
    }
    QString topic;
    if (line.command == QLatin1String("help")) {
        topic = line.arguments.value(0);
    } else if (line.help) {
        topic = line.command;
    } else {
        return std::nullopt;
    }
    if (topic.isEmpty()) {
        printUsage(out, commands);
        return ExitOk;
    }
    const CliCommand* command = findCommand(commands, topic);
    if (command == nullptr) {
        return usageError(err, QStringLiteral("comando desconhecido: %1").arg(topic));
    }
    printCommandHelp(out, *command);
    return ExitOk;
}

// The command's result as one JSON document: its data and "ok", or the error it ended with.
void printJson(QTextStream& out, QJsonObject data, int exitCode, const QString& lastError) {
    data.insert(QStringLiteral("ok"), exitCode == ExitOk);
    if (exitCode != ExitOk) {
        data.insert(QStringLiteral("error"), errorObject(lastError));
    }
    out << QJsonDocument(data).toJson(QJsonDocument::Compact) << '\n';
    out.flush();
}

// The command a batch line names, checked as the command line checks it; null and the reason
// when the line is no command or sets options that hold for the whole batch.
const CliCommand* batchLineCommand(const QStringList& words, const CliCommands& commands,
                                   QString& why) {
    const std::optional<CliCommandLine> line = parseCliCommandLine(words, why);
    if (!line) {
        return nullptr;
    }
    if (!line->ports.isEmpty() || line->speed != 0 || !line->mappings.isEmpty() ||
        !line->trace.isEmpty() || !line->simulate.isEmpty() || !line->model.isEmpty() ||
        line->daylightSaving || line->yes || line->help || line->fp || line->cnpj0 || line->json ||
        line->search || line->keepGoing) {
        why = QStringLiteral("as opções valem para o batch inteiro: dê-as antes de batch");
        return nullptr;
    }
    const CliCommand* command = findCommand(commands, line->command);
    if (command == nullptr || command->name == QLatin1String("batch")) {
        why = QStringLiteral("comando desconhecido: %1").arg(line->command);
        return nullptr;
    }
    QTextStream reasons(&why);
    if (command->check && !command->check(line->arguments, reasons)) {
        return nullptr;
    }
    return command;
}

}  // namespace

int runCli(const QStringList& arguments, CliEnvironment& environment) {
    const CliCommands commands = allCliCommands();
    QTextStream& err = environment.err;
    QString why;
    const std::optional<CliCommandLine> line = parseCliCommandLine(arguments, why);
    if (!line) {
        return usageError(err, why);
    }
    if (const auto answered = answerHelp(*line, commands, environment.out, err)) {
        return *answered;
    }
    const CliCommand* command = findCommand(commands, line->command);
    if (command == nullptr) {
        if (!line->command.isEmpty()) {
            err << "comando desconhecido: " << line->command << "\n\n";
        }
        printUsage(err, commands);
        err.flush();
        return ExitUsage;
    }
    if (line->ports.size() > 1 && !command->severalPrinters) {
        return usageError(err,
                          QStringLiteral("%1 trabalha com uma impressora: dê --port uma vez só")
                              .arg(command->name));
    }
    if (!line->model.isEmpty() && modelByName(line->model.toStdString()) == nullptr) {
        return usageError(err,
                          QStringLiteral("modelo desconhecido para --model: %1").arg(line->model));
    }
    if (command->check && !command->check(line->arguments, err)) {
        err.flush();
        return ExitUsage;
    }

    // A damaged settings file is put right before any value of it is used; told once, below.
    const QStringList repairedSettings = repairSettings(environment.settings);
    PortMap map;
    map.loadOverrides(environment.settings);
    for (const QString& mapping : line->mappings) {
        if (!map.applyMapping(mapping.toStdString())) {
            return usageError(
                err, QStringLiteral("associação inválida (use COMn=CAMINHO): %1").arg(mapping));
        }
    }
    DevicePortOpener devices(map);
    Clock& clock = environment.clock != nullptr ? *environment.clock : systemClock();
    std::unique_ptr<sim::SimPrinter> simulated;
    std::unique_ptr<sim::SimPortOpener> simulatedPort;
    if (!line->simulate.isEmpty()) {
        const sim::PrinterModel* model = sim::findSimModel(line->simulate.toStdString());
        if (model == nullptr) {
            return usageError(
                err, QStringLiteral("modelo desconhecido para --simulate: %1").arg(line->simulate));
        }
        // The printer runs on the tool's clock: one time for both ends of the line.
        simulated = std::make_unique<sim::SimPrinter>(model->number, clock);
        simulated->setInsertAfter(sim::kUnattendedInsertDelay);
        simulatedPort = std::make_unique<sim::SimPortOpener>(*simulated, "COM1");
    }
    ConsoleMessages console(line->yes);
    LastErrorMessages messages(environment.messages != nullptr ? *environment.messages : console);
    if (!repairedSettings.isEmpty()) {
        messages.notice(settingsRepairNotice(repairedSettings));
    }
    PortOpener* opener = environment.opener;
    if (opener == nullptr) {
        opener = simulatedPort ? static_cast<PortOpener*>(simulatedPort.get()) : &devices;
    }
    Session session(clock, messages, environment.settings, *opener);
    if (!line->model.isEmpty()) {
        // The model to work with until a printer is identified (a conversion needs no printer).
        const int number = modelByName(line->model.toStdString())->number;
        session.printer.link.printer().update([number](PrinterInfo& info) { info.model = number; });
    }
    session.options.fp = line->fp;
    session.options.cnpj0 = line->cnpj0;

    std::unique_ptr<TraceFile> trace;
    if (!line->trace.isEmpty()) {
        trace = std::make_unique<TraceFile>(systemClock(), line->trace);
        if (!trace->isOpen()) {
            messages.error(QStringLiteral("Não foi possível abrir o arquivo de registro %1: %2")
                               .arg(line->trace, trace->errorString()));
            if (line->json) {
                printJson(environment.out, {}, ExitRefused, messages.lastError());
            }
            return ExitRefused;
        }
        session.printer.link.addObserver(trace.get());
    }

    // With --json the people's text goes to stderr and stdout holds the document alone.
    CliContext context{session,
                       line->json ? err : environment.out,
                       err,
                       opener == &devices ? &map : nullptr,
                       line->ports.value(0),
                       line->speed,
                       line->json,
                       {},
                       line->keepGoing,
                       line->search,
                       // A simulated printer is not the one to look for next time.
                       line->simulate.isEmpty(),
                       {},
                       {},
                       line->daylightSaving,
                       line->model,
                       line->ports,
                       opener};

    // The link is opened once, by the first command that needs the printer; a batch
    // identifies the model then, as one of its later commands may need it.
    bool connected = false;
    const bool batch = command->name == QLatin1String("batch");
    const auto execute = [&](const CliCommand& each, const QStringList& words) {
        context.data = {};
        messages.forget();
        // Each command of a batch is an operation of its own: it reports its own silence.
        session.printer.link.beginOperation();
        int exitCode = ExitOk;
        if (each.needsPrinter && !connected) {
            connected = ConnectPrinter(context, each.identify || batch);
        }
        if (each.needsPrinter && !connected) {
            exitCode = ExitRefused;
        } else {
            exitCode = each.run(context, words);
        }
        context.out.flush();
        if (context.json && &each != command) {
            printJson(environment.out, context.data, exitCode, messages.lastError());
        }
        return exitCode;
    };
    context.checkWords = [&](const QStringList& words, QString& reason) {
        return batchLineCommand(words, commands, reason) != nullptr;
    };
    context.runWords = [&](const QStringList& words) {
        QString reason;
        const auto parsed = parseCliCommandLine(words, reason);
        return execute(*findCommand(commands, parsed->command), parsed->arguments);
    };
    int exitCode = ExitOk;
    {
        const CliStopTarget stoppable(session.printer.link);
        // One command at a time on the link: everything it sends runs under one turn.
        const LinkTurn turn = session.printer.link.waitTurn();
        exitCode = execute(*command, line->arguments);
    }
    if (line->json && !batch) {
        printJson(environment.out, context.data, exitCode, messages.lastError());
    }
    environment.out.flush();
    err.flush();
    session.printer.link.ClosePort();
    if (trace) {
        session.printer.link.removeObserver(trace.get());
        // A trace that could not be written is no trace: the run fails with the reason.
        if (const QString failure = trace->failure(); !failure.isEmpty()) {
            messages.error(failure);
            return ExitRefused;
        }
    }
    return exitCode;
}

}  // namespace toolkr
