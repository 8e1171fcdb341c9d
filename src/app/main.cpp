// toolkr: the windowed service tool.
#include "app/AppWindows.h"
#include "app/MainStartup.h"
#include "session/Session.h"
#include "session/StartupOptions.h"
#include "app/TfmMain.h"
#include "detection/ThreadTestaImpr.h"
#include "link/Models.h"
#include "link/TraceFile.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "platform/QtMessages.h"
#include "platform/SettingsStore.h"
#include "sim/PrinterModels.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"

#include <QApplication>
#include <QDir>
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
    ports.opener = std::make_unique<sim::SimPortOpener>(*ports.printer, "COM1");
    return ports;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ToolKR"));

    const StartupOptions options = parseStartupOptions(QApplication::arguments());
    QtSettingsStore settings;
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

    std::unique_ptr<TraceFile> trace;
    if (!options.traceFile.isEmpty()) {
        trace = std::make_unique<TraceFile>(systemClock(), options.traceFile);
        if (trace->isOpen()) {
            session.printer.link.addObserver(trace.get());
        } else {
            warn(QStringLiteral("--trace %1: %2").arg(options.traceFile, trace->errorString()));
        }
    }

    runStartup(
        session, window,
        {QApplication::applicationDirPath(), QStringLiteral(TOOLKR_VERSION), QDir::current()});
    const int result = QApplication::exec();

    session.printer.link.setTerminating(true);
    window.stopDetection();
    session.printer.link.ClosePort();
    if (trace) {
        session.printer.link.removeObserver(trace.get());
    }
    return result;
}
