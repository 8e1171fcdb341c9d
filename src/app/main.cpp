// toolkr: the windowed service tool.
#include "app/AppWindows.h"
#include "app/MainStartup.h"
#include "app/QtTranslations.h"
#include "app/TfmMain.h"
#include "detection/ThreadTestaImpr.h"
#include "link/Models.h"
#include "link/TraceFile.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "platform/QtMessages.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "session/SettingsRepair.h"
#include "session/StartupOptions.h"
#include "sim/DocumentStation.h"
#include "sim/PrinterModels.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTextStream>

#include <memory>

namespace {

using namespace toolkr;

void warn(const QString& text) {
    QTextStream(stderr) << text << Qt::endl;
}

// Settings first, then the "--map" switches, so the command line has the last word.
void configurePorts(PortMap& map, SettingsStore& settings, const StartupOptions& options) {
    map.loadOverrides(settings);
    for (const QString& mapping : options.portMappings) {
        if (!map.applyMapping(mapping.toStdString())) {
            warn(
                QStringLiteral("Mapeamento de porta inválido: %1 (use COMn=CAMINHO)").arg(mapping));
        }
    }
}

// The opener behind the link: the devices the port map names or, with "--simulate MODEL",
// the in-process simulated printer at COM1. This is the one place that chooses between them.
struct LinkPorts {
    std::unique_ptr<sim::SimPrinter> printer;
    std::unique_ptr<PortOpener> devices;
    std::unique_ptr<PortOpener> opener;
};

LinkPorts makePorts(const StartupOptions& options, const PortMap& map) {
    LinkPorts ports;
    ports.devices = std::make_unique<DevicePortOpener>(map);
    if (options.simulateModel.isEmpty()) {
        return ports;
    }
    const sim::PrinterModel* model = sim::findSimModel(options.simulateModel.toStdString());
    if (model == nullptr) {
        warn(QStringLiteral("--simulate %1: modelo desconhecido; usando as portas do sistema.")
                 .arg(options.simulateModel));
        return ports;
    }
    ports.printer = std::make_unique<sim::SimPrinter>(model->number);
    ports.printer->setInsertAfter(sim::kUnattendedInsertDelay);
    ports.opener = std::make_unique<sim::SimPortOpener>(*ports.printer, "COM1");
    return ports;
}

// The command line is read before QApplication exists, so "--help", "--version" and a wrong
// switch are answered without a display.
CommandLine readCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return parseCommandLine(arguments);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv);
    switch (line.action) {
        case CommandLine::Action::Help:
            QTextStream(stdout) << commandLineHelp(QStringLiteral("toolkr"));
            return 0;
        case CommandLine::Action::Version:
            QTextStream(stdout)
                << QStringLiteral("toolkr %1\n").arg(QStringLiteral(TOOLKR_VERSION));
            return 0;
        case CommandLine::Action::Error:
            warn(QStringLiteral("toolkr: %1\nUse \"toolkr --help\" para ver as opções.")
                     .arg(line.error));
            return 2;
        case CommandLine::Action::Run:
            break;
    }
    const StartupOptions& options = line.options;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ToolKR"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/toolkr/toolkr.png")));
    installQtTranslations(app, interfaceLocale(QLocale::system()),
                          translationFolders(QDir(QApplication::applicationDirPath())
                                                 .filePath(QStringLiteral(TOOLKR_TRANSLATIONS))));

    QtSettingsStore settings;
    // A damaged settings file is put right before any value of it is used; told once, below.
    const QStringList repairedSettings = repairSettings(settings);
    PortMap portMap;
    configurePorts(portMap, settings, options);
    const LinkPorts ports = makePorts(options, portMap);
    QtMessages messages;

    Session session(systemClock(), messages, settings,
                    ports.opener ? *ports.opener : *ports.devices);
    session.options = options;

    // The main window first; every other window is created after it and plugs into it.
    TfmMain window(session);
    if (!ports.opener) {
        window.setPortMap(&portMap);  // the simulated printer is no device
    }
    window.setDetector(std::make_unique<ThreadTestaImpr>(
        session.printer.link, window, [&session] { session.printer.fiscalTables.markStale(); }));
    // Every other window after the main one, each plugged into its button.
    AppWindows windows(session, window);

    window.show();
    if (!repairedSettings.isEmpty()) {
        messages.notice(settingsRepairNotice(repairedSettings), QStringLiteral("Aviso"));
    }

    std::unique_ptr<TraceFile> trace;
    if (!options.traceFile.isEmpty()) {
        trace = std::make_unique<TraceFile>(systemClock(), options.traceFile);
        if (trace->isOpen()) {
            session.printer.link.addObserver(trace.get());
        } else {
            warn(QStringLiteral("--trace %1: %2").arg(options.traceFile, trace->errorString()));
        }
    }

    runStartup(session, window,
               {QStringLiteral(TOOLKR_VERSION),
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)});
    const int result = QApplication::exec();

    session.printer.link.setTerminating(true);
    window.stopDetection();
    session.printer.link.ClosePort();
    if (trace) {
        session.printer.link.removeObserver(trace.get());
    }
    return result;
}
