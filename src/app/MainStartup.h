#pragma once

#include <QDir>
#include <QString>

namespace toolkr {

class Session;
class TfmMain;

struct StartupInputs {
    QString programDirectory;
    QString fileVersion;  // "1.59.9.737"; empty when the program carries none
    QDir workBase;        // where the work folders are created: the current directory
};

// The start-up sequence, once the main window exists and the switches are in the session:
// priority, version, cleared labels, settings and work folders, then the first search.
void runStartup(Session& session, TfmMain& window, const StartupInputs& inputs);

}  // namespace toolkr
