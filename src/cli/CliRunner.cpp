#include "cli/CliRunner.h"

#include "link/LinkTurn.h"
#include "session/Session.h"
#include "cli/CliCommand.h"
#include "link/Models.h"
#include "link/TraceFile.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "sim/PrinterModels.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"

#include <algorithm>
#include <memory>

namespace toolkr {

namespace {

struct GlobalOptions {
    QString port;
    int speed = 0;
    QStringList mappings;
    QString trace;
    QString simulate;
    bool yes = false;
    bool help = false;
    QString command;
    QStringList arguments;
};

void printUsage(QTextStream& out, const CliCommands& commands) {
    out << "uso: toolkr-cli [--port COMn|CAMINHO] [--speed BAUD] [--map COMn=CAMINHO] [--trace "
           "ARQUIVO]\n"
           "                [--yes] COMANDO [ARGUMENTOS]\n\n"
           "Opções:\n"
           "  --port COMn|CAMINHO  porta da impressora (COM1..COM32 ou o caminho do dispositivo)\n"
           "  --speed BAUD         velocidade da linha (sem ela, as seis velocidades são "
           "tentadas)\n"
           "  --map COMn=CAMINHO   associa COMn a um dispositivo (pode repetir)\n"
           "  --trace ARQUIVO      acrescenta ao arquivo cada byte enviado e recebido\n"
           "  --simulate MODELO    usa uma impressora simulada em COM1 (por exemplo \"KR-35 H\")\n"
           "  --yes                responde Sim às perguntas\n"
           "  --help               mostra esta ajuda\n\n"
           "Comandos:\n";
    const auto headOf = [](const CliCommand& command) {
        return command.arguments.isEmpty() ? command.name
                                           : command.name + QLatin1Char(' ') + command.arguments;
    };
    qsizetype width = 0;
    for (const auto& command : commands) {
        width = std::max(width, headOf(command).size());
    }
    for (const auto& command : commands) {
        out << "  " << headOf(command).leftJustified(width) << "  " << command.summary << '\n';
    }
    out.flush();
}

// Parses the options before the command; false with a message on wrong usage.
bool parseOptions(const QStringList& arguments, GlobalOptions& options, QTextStream& err) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!options.command.isEmpty()) {
            options.arguments << argument;
            continue;
        }
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--yes")) {
            options.yes = true;
        } else if (argument == QLatin1String("--port") && hasValue) {
            options.port = arguments[++i];
        } else if (argument == QLatin1String("--speed") && hasValue) {
            bool ok = false;
            options.speed = arguments[++i].toInt(&ok);
            if (!ok || options.speed <= 0) {
                err << "velocidade inválida: " << arguments[i] << '\n';
                return false;
            }
        } else if (argument == QLatin1String("--map") && hasValue) {
            options.mappings << arguments[++i];
        } else if (argument == QLatin1String("--trace") && hasValue) {
            options.trace = arguments[++i];
        } else if (argument == QLatin1String("--simulate") && hasValue) {
            options.simulate = arguments[++i];
        } else if (argument.startsWith(QLatin1String("--"))) {
            err << "opção desconhecida ou sem valor: " << argument << '\n';
            return false;
        } else {
            options.command = argument;
        }
    }
    return true;
}

}  // namespace

int runCli(const QStringList& arguments, CliEnvironment& environment) {
    const CliCommands commands = allCliCommands();
    GlobalOptions options;
    if (!parseOptions(arguments, options, environment.err)) {
        environment.err.flush();
        return ExitUsage;
    }
    if (options.help) {
        printUsage(environment.out, commands);
        return ExitOk;
    }
    const auto command = std::find_if(commands.begin(), commands.end(), [&](const CliCommand& c) {
        return c.name == options.command;
    });
    if (command == commands.end()) {
        if (!options.command.isEmpty()) {
            environment.err << "comando desconhecido: " << options.command << "\n\n";
        }
        printUsage(environment.err, commands);
        return ExitUsage;
    }

    if (command->check && !command->check(options.arguments, environment.err)) {
        environment.err.flush();
        return ExitUsage;
    }

    PortMap map;
    map.loadOverrides(environment.settings);
    for (const QString& mapping : options.mappings) {
        if (!map.applyMapping(mapping.toStdString())) {
            environment.err << "associação inválida (use COMn=CAMINHO): " << mapping << '\n';
            environment.err.flush();
            return ExitUsage;
        }
    }
    DevicePortOpener devices(map);
    std::unique_ptr<sim::SimPrinter> simulated;
    std::unique_ptr<sim::SimPortOpener> simulatedPort;
    if (!options.simulate.isEmpty()) {
        const sim::PrinterModel* model = sim::findSimModel(options.simulate.toStdString());
        if (model == nullptr) {
            environment.err << "modelo desconhecido para --simulate: " << options.simulate << '\n';
            environment.err.flush();
            return ExitUsage;
        }
        simulated = std::make_unique<sim::SimPrinter>(model->number);
        simulatedPort = std::make_unique<sim::SimPortOpener>(*simulated, "COM1");
    }
    ConsoleMessages console(options.yes);
    Messages& messages = environment.messages != nullptr ? *environment.messages : console;
    PortOpener* opener = environment.opener;
    if (opener == nullptr) {
        opener = simulatedPort ? static_cast<PortOpener*>(simulatedPort.get()) : &devices;
    }
    Clock& clock = environment.clock != nullptr ? *environment.clock : systemClock();
    Session session(clock, messages, environment.settings, *opener);

    std::unique_ptr<TraceFile> trace;
    if (!options.trace.isEmpty()) {
        trace = std::make_unique<TraceFile>(systemClock(), options.trace);
        if (!trace->isOpen()) {
            messages.error(QStringLiteral("Não foi possível abrir o arquivo de registro %1: %2")
                               .arg(options.trace, trace->errorString()));
            return ExitRefused;
        }
        session.printer.link.addObserver(trace.get());
    }

    CliContext context{session,         environment.out,
                       environment.err, opener == &devices ? &map : nullptr,
                       options.port,    options.speed};
    // One command at a time on the link: everything it sends runs under one turn.
    const LinkTurn turn = session.printer.link.waitTurn();
    if (command->needsPrinter && !ConnectPrinter(context, command->identify)) {
        return ExitRefused;
    }
    const int exitCode = command->run(context, options.arguments);
    environment.out.flush();
    environment.err.flush();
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
