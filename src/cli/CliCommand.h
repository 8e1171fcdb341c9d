#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace toolkr {

class PortMap;
class Session;

// Exit codes of toolkr-cli.
enum CliExit : int { ExitOk = 0, ExitRefused = 1, ExitUsage = 2 };

struct CliContext {
    Session& session;
    QTextStream& out;      // data, on stdout
    QTextStream& err;      // usage errors, on stderr (the printer's messages go through Messages)
    const PortMap* ports;  // where COMn names lead; null when the printer is not a device
    QString port;          // --port, empty when not given
    int speed = 0;         // --speed, 0 when not given
};

// Opens the printer as the options say: the given port and speed directly, otherwise a
// search over the given port (or every mapped one) and the speeds. False after a message.
bool ConnectPrinter(CliContext& cli, bool identify);

// One toolkr-cli command. Commands that talk to the printer get an open link; those that
// need to know the model (`identify`) get it identified first.
struct CliCommand {
    QString name;
    QString arguments;  // shown in the usage, e.g. "NNN"
    QString summary;
    bool needsPrinter = true;
    bool identify = false;
    std::function<int(CliContext&, const QStringList&)> run;
    // Checks the arguments before the port is opened; false after printing the usage to `err`.
    std::function<bool(const QStringList&, QTextStream& err)> check = {};
};

using CliCommands = std::vector<CliCommand>;

// Each subsystem adds its commands here.
void addLinkCommands(CliCommands& commands);
void addDetectionCommands(CliCommands& commands);
void addPrinterTableCommands(CliCommands& commands);
void addReportCommands(CliCommands& commands);
void addCouponCommands(CliCommands& commands);
void addMacroCommands(CliCommands& commands);

CliCommands allCliCommands();

}  // namespace toolkr
