#pragma once

#include <QString>

namespace toolkr {

class Session;
class TfmMain;

struct StartupInputs {
    QString fileVersion;   // "1.59.9.737"; empty when the program carries none
    QString dataLocation;  // the user's data folder: the work folders' place by default
};

// The start-up sequence, once the main window exists and the switches are in the session:
// priority, version, cleared labels, settings and work folders, then the first search.
void runStartup(Session& session, TfmMain& window, const StartupInputs& inputs);

}  // namespace toolkr
