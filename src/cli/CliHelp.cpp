/*
 * Writes the help for people and shells from two tables: the option table from cliOptions() and
 * the command table the caller passes in. printUsage and printManPage list both tables in their
 * stored order. printCommandHelp shows one command and borrows whatever reference text that
 * command's check writes when it is given no arguments. printBashCompletion builds a bash script
 * that holds the command names, the options, the model names and the port names. Small helpers
 * build each entry's head, the newline-separated word lists that compgen reads, and the roff
 * escaping; every public function flushes its stream before returning.
 */
#include "cli/CliHelp.h"

#include "cli/CliOptions.h"
#include "link/Models.h"
#include "platform/PortMap.h"

#include <algorithm>

namespace toolkr {

namespace {

// A command's head is its name, followed by a space and its argument form when it has one. For
// example, "config" with "show ARQUIVO" gives "config show ARQUIVO". The longest head sets the
// width of the usage column.
QString headOf(const CliCommand& command) {
    return command.arguments.isEmpty() ? command.name
                                       : command.name + QLatin1Char(' ') + command.arguments;
}

// An option's head works the same way: a switch such as --yes stands alone, and a valued option
// reads like "--port COMn|CAMINHO".
QString optionHead(const CliOption& option) {
    return option.valueName.isEmpty() ? option.name
                                      : option.name + QLatin1Char(' ') + option.valueName;
}

// Words for bash's compgen -W, one a line so that model names keep their spaces.
QString wordLines(const QStringList& words) {
    QString text;
    for (const QString& word : words) {
        // Each word ends in a newline. The generated script sets IFS to a newline, so compgen -W
        // splits this text only at these breaks.
        text += QStringLiteral("%1\n").arg(word);
    }
    return text;
}

QStringList modelNames() {
    QStringList names;
    // Each name is copied by pointer and length, so it does not depend on a terminating null.
    for (const ModelEntry& model : kModels) {
        names << QString::fromUtf8(model.name.data(), static_cast<qsizetype>(model.name.size()));
    }
    return names;
}

// Text for man(7): dashes and backslashes as the formatter wants them.
QString roff(QString text) {
    // Backslashes are replaced before dashes. Doing dashes first would turn every inserted "\-"
    // into "\e-".
    return text.replace(QLatin1Char('\\'), QStringLiteral("\\e"))
        .replace(QLatin1Char('-'), QStringLiteral("\\-"));
}

}  // namespace

void printUsage(QTextStream& out, const CliCommands& commands) {
    out << "uso: toolkr-cli [OPÇÕES] COMANDO [ARGUMENTOS] [OPÇÕES]\n"
           "     toolkr-cli help COMANDO\n\n"
           "Opções (antes ou depois do comando; -- termina as opções):\n";
    // Each table takes two passes. The first pass finds the widest head, and the second pads every
    // head to that width so that all help texts start in one column.
    qsizetype width = 0;
    for (const CliOption& option : cliOptions()) {
        width = std::max(width, optionHead(option).size());
    }
    for (const CliOption& option : cliOptions()) {
        out << "  " << optionHead(option).leftJustified(width) << "  " << option.help << '\n';
    }
    out << "\nComandos:\n";
    // The commands get their own width, so a long option head does not push the command summaries
    // to the right.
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
    // What the command's own check says of no arguments is its reference (a group's steps, the
    // form of its arguments); commands that take none say nothing.
    QString reference;
    QTextStream referenceStream(&reference);
    // The check gets an empty word list and a private stream. Its text is shown only when it
    // rejects that empty list, so a command that accepts no arguments, or has no check, adds
    // nothing here.
    if (command.check && !command.check({}, referenceStream)) {
        referenceStream.flush();
        out << '\n' << reference;
    }
    // The example section appears only for commands that define one.
    if (!command.example.isEmpty()) {
        out << "\nExemplo:\n  " << command.example << '\n';
    }
    out.flush();
}

void printBashCompletion(QTextStream& out, const CliCommands& commands) {
    // "help" is not in the command table but is still a valid first word, so it is offered
    // alongside the table's names.
    QStringList names{QStringLiteral("help")};
    for (const CliCommand& command : commands) {
        names << command.name;
    }
    QStringList options;
    QStringList valued;
    for (const CliOption& option : cliOptions()) {
        options << option.name;
        // Options that take a value are collected here. The script uses them to skip the value
        // word after such an option, and to offer file names for that value when no earlier case
        // matches.
        if (!option.valueName.isEmpty()) {
            valued << option.name;
        }
    }
    QStringList ports;
    // The port names run from 1 to PortMap::kPortCount, as PortMap::portName spells them.
    for (int n = 1; n <= PortMap::kPortCount; ++n) {
        ports << QString::fromStdString(PortMap::portName(n));
    }
    // The script looks at the previous word first. --port offers port names plus files; --simulate
    // and --model offer model names; --daylight-saving and --speed offer fixed lists; any other
    // valued option offers files. A dashed current word gets the option names. Otherwise the loop
    // walks the earlier words, skipping options and their values: if it finds a command word it
    // offers files, and if it finds none it offers the command names.
    out << "# bash completion for toolkr-cli, written by toolkr-cli --completion bash\n"
           "_toolkr_cli() {\n"
           "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           "    local IFS=$'\\n'\n"
           "    case \"$prev\" in\n"
           "        --port) COMPREPLY=($(compgen -W \""
        << wordLines(ports)
        << "\" -- \"$cur\") $(compgen -f -- \"$cur\")); return ;;\n"
           "        --simulate|--model) COMPREPLY=($(compgen -W \""
        << wordLines(modelNames())
        << "\" -- \"$cur\")); return ;;\n"
           "        --daylight-saving) COMPREPLY=($(compgen -W \"on\noff\" -- \"$cur\")); "
           "return ;;\n"
           "        --speed) COMPREPLY=($(compgen -W \"9600\n19200\n38400\n57600\n115200\n230400\" "
           "-- \"$cur\")); return ;;\n"
           "        "
        << valued.join(QLatin1Char('|'))
        << ") COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           "    esac\n"
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \""
        << wordLines(options)
        << "\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    local i\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case \"${COMP_WORDS[i]}\" in\n"
           "            "
        << valued.join(QLatin1Char('|'))
        << ") ((i++)) ;;\n"
           "            -*) ;;\n"
           "            *) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           "        esac\n"
           "    done\n"
           "    COMPREPLY=($(compgen -W \""
        << wordLines(names)
        << "\" -- \"$cur\"))\n"
           "}\n"
           "complete -F _toolkr_cli toolkr-cli\n";
    out.flush();
}

void printManPage(QTextStream& out, const CliCommands& commands) {
    // The page header fixes the name and the section; the options and commands below are written
    // from the same tables as the usage text.
    out << ".\\\" -*- coding: UTF-8 -*-\n"
           ".TH TOOLKR\\-CLI 1\n"
           ".SH NOME\n"
           "toolkr\\-cli \\- as operações da ferramenta de serviço KORVEN sem janelas\n"
           ".SH SINOPSE\n"
           ".B toolkr\\-cli\n"
           "[\\fIOPÇÕES\\fR] \\fICOMANDO\\fR [\\fIARGUMENTOS\\fR] [\\fIOPÇÕES\\fR]\n"
           ".br\n"
           ".B toolkr\\-cli help\n"
           "\\fICOMANDO\\fR\n"
           ".SH OPÇÕES\n"
           "As opções valem antes ou depois do comando; \\fB\\-\\-\\fR termina as opções.\n";
    for (const CliOption& option : cliOptions()) {
        // Each option becomes a tagged paragraph: a bold name, an italic value name if it has one,
        // and then its help text.
        out << ".TP\n.B " << roff(option.name);
        if (!option.valueName.isEmpty()) {
            out << " \\fI" << roff(option.valueName) << "\\fR";
        }
        out << '\n' << roff(option.help) << '\n';
    }
    out << ".SH COMANDOS\n";
    for (const CliCommand& command : commands) {
        // Commands follow the same pattern, and a command's example is added in bold on its own
        // line.
        out << ".TP\n.B " << roff(command.name);
        if (!command.arguments.isEmpty()) {
            out << " \\fI" << roff(command.arguments) << "\\fR";
        }
        out << '\n' << roff(command.summary) << '\n';
        if (!command.example.isEmpty()) {
            out << ".br\nExemplo: \\fB" << roff(command.example) << "\\fR\n";
        }
    }
    out << ".SH SAÍDA\n"
           "0: feito; 1: a impressora recusou, não respondeu ou não foi encontrada; 2: uso "
           "errado.\n";
    out.flush();
}

}  // namespace toolkr
