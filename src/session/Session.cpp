/*
 * Binds the per-process seams and builds the window's printer session from the same clock,
 * messages and port opener.
 */
#include "session/Session.h"

#include <QDir>

namespace toolkr {

Session::Session(Clock& clockSeam, Messages& messageSeam, SettingsStore& settingsStore,
                 PortOpener& opener)
    : clock(clockSeam),
      messages(messageSeam),
      settings(settingsStore),
      printer(opener, clockSeam, messageSeam) {}

QString Session::workFolder(WorkFolder folder) const {
    return QDir(workDirectory).filePath(workFolderName(folder));
}

}  // namespace toolkr
