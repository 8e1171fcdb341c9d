/*
 * Runs the start-up steps in a fixed order: the optional priority raise, the version texts, the
 * cleared port labels, the session settings and work folders, and then the first printer search.
 */
#include "app/MainStartup.h"

#include "app/Startup.h"
#include "app/TfmMain.h"
#include "session/Session.h"

#include <QCoreApplication>

namespace toolkr {

void runStartup(Session& session, TfmMain& window, const StartupInputs& inputs) {
    if (session.options.hp) {
        raiseProcessPriority();
    }
    window.setVersionLabel(versionLabelText(inputs.fileVersion));
    session.toolVersion = toolVersionText(inputs.fileVersion);
    window.ShowPort(QString());
    window.ShowSpeed(QString());
    window.ShowPortType(QString());

    const StartupSettings settings = initialiseSession(session, inputs.dataLocation);
    window.setDaylightSaving(settings.daylightSaving);

    // The repaint and processEvents let the window show the search's first state before start-up
    // returns.
    window.StartDetection();
    window.repaint();
    QCoreApplication::processEvents();
}

}  // namespace toolkr
