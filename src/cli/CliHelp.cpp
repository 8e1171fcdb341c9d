#include "cli/CliHelp.h"

#include "cli/CliOptions.h"

#include <algorithm>

namespace toolkr {

namespace {

QString headOf(const CliCommand& command) {
    return command.arguments.isEmpty() ? command.name
                                       : command.name + QLatin1Char(' ') + command.arguments;
}

QString optionHead(const CliOption& option) {
    return option.valueName.isEmpty() ? option.name
                                      : option.name + QLatin1Char(' ') + option.valueName;
}

}  // namespace

void printUsage(QTextStream& out, const CliCommands& commands) {
    out << "uso: toolkr-cli [OPÇÕES] COMANDO [ARGUMENTOS] [OPÇÕES]\n"
           "     toolkr-cli help COMANDO\n\n"
           "Opções (antes ou depois do comando; -- termina as opções):\n";
    qsizetype width = 0;
    for (const CliOption& option : cliOptions()) {
        width = std::max(width, optionHead(option).size());
    }
    for (const CliOption& option : cliOptions()) {
        out << "  " << optionHead(option).leftJustified(width) << "  " << option.help << '\n';
    }
    out << "\nComandos:\n";
    width = 0;
    for (const auto& command : commands) {
        width = std::max(width, headOf(command).size());
    }
    for (const auto& command : commands) {
        out << "  " << headOf(command).leftJustified(width) << "  " << command.summary << '\n';
    }
    out.flush();
}

void printCommandHelp(QTextStream& out, const CliCommand& command) {
    out << "uso: toolkr-cli [OPÇÕES] " << headOf(command) << "\n\n" << command.summary << '\n';
    if (!command.example.isEmpty()) {
        out << "\nExemplo:\n  " << command.example << '\n';
    }
    out.flush();
}

}  // namespace toolkr
