#pragma once

// `config send`: the arguments and the run, for the `config` command's table entry.

#include "cli/CliCommand.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace toolkr {

struct ConfigSendArguments {
    QString file;
    QMap<QString, QString> values;  // --ecf, --logo, --bank, --serial-copy
    QStringList flags;              // --increment, --no-header
};

// The words after "send"; nothing on wrong usage.
std::optional<ConfigSendArguments> parseConfigSend(const QStringList& words);
bool checkConfigSend(const QStringList& words, QTextStream& err);
int sendConfigFromCli(CliContext& cli, const QStringList& words);

}  // namespace toolkr
