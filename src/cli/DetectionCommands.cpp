// Finding the printer: the `detect` command and the connection every other command makes.

#include "cli/CliCommand.h"
#include "detection/Identification.h"
#include "detection/NullDetectionView.h"
#include "detection/ThreadTestaImpr.h"
#include "link/Models.h"
#include "platform/Messages.h"
#include "platform/PortMap.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"

namespace toolkr {

namespace {

// 0 when a printer answered on the ports and speeds the options allow.
int search(CliContext& cli) {
    Link& link = cli.session.printer.link;
    const QStringList ports = cli.port.isEmpty() ? EnumeratePorts(link) : QStringList{cli.port};
    std::vector<int> speeds(std::begin(kDetectionSpeeds), std::end(kDetectionSpeeds));
    if (cli.speed != 0) {
        speeds = {cli.speed};
    }
    NullDetectionView view;
    const std::atomic<bool> stop{false};
    return FindPrinter(link, ports, speeds, view, stop);
}

void remember(CliContext& cli);

int detect(CliContext& cli, const QStringList&) {
    if (search(cli) != 0) {
        cli.out << " MODO OFFLINE\n";
        // On a port the user named, why it could not be opened (a directory, not a terminal,
        // no rights) says more than that no printer answered.
        const std::string why =
            cli.port.isEmpty() ? std::string() : cli.session.printer.link.lastOpenError();
        cli.session.messages.error(
            why.empty()
                ? QStringLiteral("Não existe impressora!")
                : QStringLiteral("Não existe impressora!\r\n%1").arg(QString::fromStdString(why)));
        return ExitRefused;
    }
    if (cli.remember) {
        remember(cli);
    }
    Link& link = cli.session.printer.link;
    const PrinterInfo info = link.printer().snapshot();
    const ModelEntry* model = modelByNumber(info.model);
    const QString port = QString::fromStdString(link.portName());
    const QString device = cli.ports != nullptr
                               ? QString::fromStdString(cli.ports->devicePath(link.portName()))
                               : port;
    const QString modelName =
        model != nullptr ? QString::fromUtf8(model->name.data(), model->name.size()) : QString();
    const QString serial = QString::fromLatin1(info.serialNumber.c_str());
    const QString firmware = QString::fromLatin1(info.firmwareText.c_str());
    const QString ecfNumber = QString::fromLatin1(info.ecfNumber.c_str());
    const QString portType = QString::fromUtf8(info.portTypeText.c_str());
    cli.out << "Porta: " << port
            << (device != port ? QStringLiteral(" (%1)").arg(device) : QString()) << '\n'
            << "Velocidade: " << link.speed() << '\n'
            << "Modelo: " << modelName << '\n'
            << "Núm. Série: " << serial << '\n'
            << "SB: V." << firmware << '\n'
            << "Núm. ECF: " << ecfNumber << '\n'
            << "Impr: " << portType << '\n';
    cli.data = {{QStringLiteral("port"), port},           {QStringLiteral("device"), device},
                {QStringLiteral("speed"), link.speed()},  {QStringLiteral("model"), modelName},
                {QStringLiteral("serial"), serial},       {QStringLiteral("firmware"), firmware},
                {QStringLiteral("ecfNumber"), ecfNumber}, {QStringLiteral("portType"), portType}};
    return ExitOk;
}

}  // namespace

namespace {

// Where the command line last found the printer; the next run without --port and --speed
// tries it first.
const QString kLastPort = QStringLiteral("LinhaDeComando/UltimaPorta");
const QString kLastSpeed = QStringLiteral("LinhaDeComando/UltimaVelocidade");

// The remembered pair, tried with one identification exchange (and, with `identify`, the
// serial number and firmware read after it); false when there is none or nobody of the family
// answers there, and the port is closed again for the search.
bool openRemembered(CliContext& cli, bool identify) {
    const auto port = cli.session.settings.readString(kLastPort);
    const auto speed = cli.session.settings.readInt(kLastSpeed);
    if (!port || port->isEmpty() || !speed) {
        return false;
    }
    Link& link = cli.session.printer.link;
    if (link.OpenPort(port->toStdString(), static_cast<int>(*speed)) != 0) {
        return false;
    }
    if (IdentifyModel(link, WaitDefault) == nullptr) {
        link.ClosePort();
        return false;
    }
    if (identify) {
        ReadPrinterIdentity(link);
    }
    return true;
}

void remember(CliContext& cli) {
    Link& link = cli.session.printer.link;
    cli.session.settings.writeString(kLastPort, QString::fromStdString(link.portName()));
    cli.session.settings.writeInt(kLastSpeed, link.speed());
}

}  // namespace

bool ConnectPrinter(CliContext& cli, bool identify) {
    Link& link = cli.session.printer.link;
    if (!cli.port.isEmpty() && cli.speed != 0) {
        if (link.OpenPort(cli.port.toStdString(), cli.speed) != 0) {
            cli.session.messages.error(QString::fromStdString(link.lastOpenError()));
            return false;
        }
        if (identify) {
            if (IdentifyModel(link, WaitDefault) == nullptr) {
                cli.session.messages.error(QStringLiteral("Não existe impressora!"));
                return false;
            }
            ReadPrinterIdentity(link);
        }
    } else if (cli.port.isEmpty() && cli.speed == 0 && !cli.search &&
               openRemembered(cli, identify)) {
        link.printer().setConnected(true);
        return true;
    } else if (search(cli) != 0) {
        const std::string why = link.lastOpenError();
        cli.session.messages.error(why.empty() ? QStringLiteral("Não existe impressora!")
                                               : QString::fromStdString(why));
        return false;
    } else if (cli.remember) {
        remember(cli);
    }
    link.printer().setConnected(true);
    return true;
}

void addDetectionCommands(CliCommands& commands) {
    commands.push_back(
        {QStringLiteral("detect"),
         {},
         QStringLiteral("procura a impressora e mostra porta, velocidade, modelo, série, SB, ECF "
                        "e tipo de porta"),
         false,
         false,
         detect,
         {},
         QStringLiteral("toolkr-cli detect --json")});
}

}  // namespace toolkr
