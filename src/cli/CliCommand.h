#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>
#include <vector>

namespace toolkr {

class PortMap;
class PortOpener;
class Session;

// Exit codes of toolkr-cli.
enum CliExit : int { ExitOk = 0, ExitRefused = 1, ExitUsage = 2 };

struct CliContext {
    Session& session;
    QTextStream& out;        // data, on stdout
    QTextStream& err;        // usage errors, on stderr (the printer's messages go through Messages)
    const PortMap* ports;    // where COMn names lead; null when the printer is not a device
    QString port;            // --port, empty when not given
    int speed = 0;           // --speed, 0 when not given
    bool json = false;       // --json: `out` leads to stderr and the data goes into `data`
    QJsonObject data;        // what the command found, under stable English keys
    bool keepGoing = false;  // --keep-going: a batch goes on after a failed command
    bool search = false;     // --search: no remembered port tried first
    bool remember = true;    // where the printer was found is kept for the next run

    // For `batch`: checks one line's words without running them (the reason when they are not
    // a command), and runs them on the open link, printing the result; the exit code.
    std::function<bool(const QStringList& words, QString& why)> checkWords = {};
    std::function<int(const QStringList& words)> runWords = {};
    // --daylight-saving on|off: the main window's "Horário de Verão vigente"; none: the setting.
    std::optional<bool> daylightSaving = {};
    // --model: the model worked with when no printer is asked (typed data); empty without.
    QString model = {};
    // Every --port, in order, for the commands that work on several printers.
    QStringList portList = {};
    // Opens the ports, for the commands that open more than the one link of `session`.
    PortOpener* opener = nullptr;
};

// Opens the printer as the options say: the given port and speed directly; with neither, the
// port and speed where it was found last (unless --search), then a search over the given port
// (or every mapped one) and the speeds, remembering where it answered. False after a message.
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
    QString example = {};          // one typical use, shown by `help COMMAND`
    bool severalPrinters = false;  // takes --port more than once
};

using CliCommands = std::vector<CliCommand>;

// Each subsystem adds its commands here.
void addLinkCommands(CliCommands& commands);
void addDetectionCommands(CliCommands& commands);
void addPrinterTableCommands(CliCommands& commands);
void addReportCommands(CliCommands& commands);
void addCouponCommands(CliCommands& commands);
void addDocumentCommands(CliCommands& commands);
void addTicketCommands(CliCommands& commands);
void addAuthenticationCommand(CliCommands& commands);
void addDigitalAuthCommand(CliCommands& commands);
void addSensorCommands(CliCommands& commands);
void addBarcodeCommand(CliCommands& commands);
void addChequeCommands(CliCommands& commands);
void addMacroCommands(CliCommands& commands);
void addOptionCommands(CliCommands& commands);
void addLogoCommands(CliCommands& commands);
void addBatchCommand(CliCommands& commands);
void addServiceCommands(CliCommands& commands);
void addTaxpayerCommands(CliCommands& commands);
void addMfdCommands(CliCommands& commands);
void addReadoutCommands(CliCommands& commands);
void addConfigCommands(CliCommands& commands);

CliCommands allCliCommands();

}  // namespace toolkr
