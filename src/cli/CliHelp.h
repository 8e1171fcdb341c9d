#pragma once

// The help texts, written once from the options table and the command table.

#include "cli/CliCommand.h"

#include <QTextStream>

namespace toolkr {

// The program's usage: every option and every command with its summary.
void printUsage(QTextStream& out, const CliCommands& commands);

// One command's usage, summary and example.
void printCommandHelp(QTextStream& out, const CliCommand& command);

// A bash completion script: the commands, the options, the models, the COM names.
void printBashCompletion(QTextStream& out, const CliCommands& commands);

// The manual page (man(7) markup) from the same texts as the help.
void printManPage(QTextStream& out, const CliCommands& commands);

}  // namespace toolkr
