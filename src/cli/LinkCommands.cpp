// Commands on registers, status, speed and the X reading.

#include "cli/CliCommand.h"
#include "cli/StatusJson.h"
#include "detection/Identification.h"
#include "detection/StatusReading.h"
#include "link/CmdKR11.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QRegularExpression>

namespace toolkr {

namespace {

// Accepts exactly one argument made of exactly three digits: "082" passes, while "82", "0820",
// "08a" or two arguments print the usage line and fail.
bool checkRegister(const QStringList& args, QTextStream& err) {
    static const QRegularExpression threeDigits(QStringLiteral("^[0-9]{3}$"));
    if (args.size() != 1 || !threeDigits.match(args[0]).hasMatch()) {
        err << "uso: register NNN (número do registrador com três dígitos)\n";
        return false;
    }
    return true;
}

// Reads args[0] without a size test, so it counts on the argument list having passed
// checkRegister.
int readRegister(CliContext& cli, const QStringList& args) {
    QString problem;
    const std::optional<std::string> text =
        CmdKR11::ReadRegisterChecked(cli.session.printer.link, args[0].toStdString(), problem);
    // On failure the reason given by ReadRegisterChecked is reported through the session's
    // messages, and nothing is written to out or to the JSON data.
    if (!text) {
        cli.session.messages.error(problem);
        return ExitRefused;
    }
    // The register text arrives as CP1252 bytes; the same decoding feeds both the printed line and
    // the "text" field.
    cli.out << fromCp1252(*text) << '\n';
    cli.data = {{QStringLiteral("register"), args[0]}, {QStringLiteral("text"), fromCp1252(*text)}};
    return ExitOk;
}

// What the status window shows: the nibbles, the labels of the set bits (the cabinet's only on
// models with that sensor), then the date of the last fiscal-memory record and the taxpayer's
// registers.
int status(CliContext& cli, const QStringList&) {
    Link& link = cli.session.printer.link;
    const StatusReading reading = ReadFiscalStatus(link);
    // A printer silent midway would print the filler "9" as a CNPJ: no made-up values.
    if (!reading.answered || !reading.complete) {
        cli.session.messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
        return ExitRefused;
    }
    // The cabinet rule needs the model; a printer opened at a given speed is not identified yet.
    if (link.printer().snapshot().model == ModelNone) {
        // The identification result is not checked here; the model is read again from the snapshot
        // on the next line, whatever IdentifyModel managed.
        IdentifyModel(link, WaitDefault);
    }
    const bool cabinet = modelHasCabinetLamp(link.printer().snapshot().model);
    // The JSON receives the cabinet flag, so its filtering is decided by statusJson, separately
    // from the text filtering below.
    cli.data = statusJson(reading, cabinet);
    const StatusNibbles& nibbles = reading.nibbles;
    // Each nibble is printed as one uppercase hex digit, with a space between digits and a newline
    // after the last: nibbles 0, 10 and 3 give "0 A 3".
    for (std::size_t i = 0; i < nibbles.size(); ++i) {
        cli.out << QString::number(nibbles[i], 16).toUpper()
                << (i + 1 < nibbles.size() ? " " : "\n");
    }
    const QString cabinetLabel = statusLampLabel(kStatusLamps[kCabinetLamp]);
    for (const QString& label : statusLabels(nibbles)) {
        // The cabinet label is dropped from the text output only when the model has no cabinet
        // lamp; every other set-bit label is printed.
        if (cabinet || label != cabinetLabel) {
            cli.out << label << '\n';
        }
    }
    cli.out << "Data do último registro na MF: " << reading.lastFiscalRecord << '\n';
    cli.out << "CNPJ: " << reading.cnpj << '\n';
    cli.out << "IE: " << reading.ie << '\n';
    cli.out << "IM: " << reading.im << '\n';
    return ExitOk;
}

int xReading(CliContext& cli, const QStringList&) {
    Link& link = cli.session.printer.link;
    // A refused X reading returns at once, without reporting an error of its own here.
    if (!CmdKR11::PrintXReading(link)) {
        return ExitRefused;
    }
    const bool ended = CmdKR11::WaitPrintEnd(link);
    // The one-second pause runs whether or not the print end was seen, and only then is the
    // outcome judged.
    link.clock().sleepMs(1000);
    if (!ended) {
        cli.session.messages.error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
        return ExitRefused;
    }
    return ExitOk;
}

bool checkSpeed(const QStringList& args, QTextStream& err) {
    bool ok = false;
    // ok stays false unless there is exactly one argument that parses as an integer.
    const int baud = args.size() == 1 ? args[0].toInt(&ok) : 0;
    // A SpeedCode of 0 marks a rate the printer does not take, so "4800" parses but still gets the
    // usage line.
    if (!ok || CmdKR11::SpeedCode(baud) == 0) {
        err << "uso: speed BAUD (9600, 19200, 38400, 57600, 115200 ou 230400)\n";
        return false;
    }
    return true;
}

// Parses args[0] again without checks, counting on checkSpeed having accepted it.
int speed(CliContext& cli, const QStringList& args) {
    return CmdKR11::ChangePrinterSpeed(cli.session.printer.link, args[0].toInt()) ? ExitOk
                                                                                  : ExitRefused;
}

bool noArguments(const QStringList& args, QTextStream& err) {
    if (!args.isEmpty()) {
        err << "este comando não recebe argumentos\n";
        return false;
    }
    return true;
}

}  // namespace

// Each entry gives name, argument text, help, two flags, run function, argument check and example;
// among these four, speed alone sets the second flag.
void addLinkCommands(CliCommands& commands) {
    commands.push_back({QStringLiteral("register"), QStringLiteral("NNN"),
                        QStringLiteral("lê o registrador NNN e mostra seu texto"), true, false,
                        readRegister, checkRegister,
                        QStringLiteral("toolkr-cli register 082 --port COM1 --json")});
    commands.push_back({QStringLiteral("status"),
                        {},
                        QStringLiteral("mostra os 14 dígitos de status, o nome de cada bit ligado, "
                                       "a data do último registro na MF, CNPJ, IE e IM"),
                        true,
                        false,
                        status,
                        noArguments,
                        QStringLiteral("toolkr-cli status --port COM1 --speed 9600 --json")});
    commands.push_back({QStringLiteral("x-reading"),
                        {},
                        QStringLiteral("imprime a Leitura X"),
                        true,
                        false,
                        xReading,
                        noArguments,
                        QStringLiteral("toolkr-cli x-reading --port COM1")});
    commands.push_back({QStringLiteral("speed"), QStringLiteral("BAUD"),
                        QStringLiteral("muda a velocidade serial da impressora"), true, true, speed,
                        checkSpeed, QStringLiteral("toolkr-cli speed 115200 --port COM1")});
}

}  // namespace toolkr
