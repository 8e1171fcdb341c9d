#pragma once

// The options toolkr-cli takes before or after the command: one table, read by the parser,
// the usage text, the completion script and the manual page alike.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace toolkr {

struct CliOption {
    QString name;       // "--port"
    QString valueName;  // "COMn|CAMINHO"; empty for a switch
    QString help;
    bool repeatable = false;
};

const std::vector<CliOption>& cliOptions();

struct CliCommandLine {
    QStringList ports;  // every --port, in order
    int speed = 0;
    QStringList mappings;
    QString trace;
    QString simulate;
    QString model;                       // --model: the model to work with without a printer
    std::optional<bool> daylightSaving;  // --daylight-saving on|off
    bool yes = false;
    bool help = false;
    bool fp = false;
    bool cnpj0 = false;
    bool json = false;
    bool search = false;
    bool keepGoing = false;
    QString completion;  // --completion SHELL
    bool manpage = false;
    QString command;
    QStringList arguments;  // the command's own words and options, `--` taken out
};

// Splits the words into the table's options, wherever they stand until `--`, and the command
// with its arguments. Dashed words the table does not know belong to the command, which
// checks them (coupon steps have options of their own); before the command they are a usage
// error. Nothing and the reason on wrong usage.
std::optional<CliCommandLine> parseCliCommandLine(const QStringList& words, QString& why);

}  // namespace toolkr
