#pragma once

#include "session/SupportContacts.h"

#include <QDir>
#include <QString>

#include <string>

namespace toolkr {

class Session;
class SettingsStore;

// The tool version text is a 10-byte field copied into registration frames.
inline constexpr int kToolVersionBytes = 10;

// The file version without its last dot-separated part: "1.59.9.737" gives "1.59.9".
QString versionWithoutBuild(const QString& fileVersion);
// The main window's version label: "V." followed by the version without its build part.
QString versionLabelText(const QString& fileVersion);
// The version without its build part, cut to the 10 bytes of the frame field.
std::string toolVersionText(const QString& fileVersion);

// "-HP": asks the system for a higher process priority; a refusal is ignored.
void raiseProcessPriority();

// The four work folders, created inside `base` (made too when missing); an existing folder
// or a failure is ignored.
void createWorkFolders(const QDir& base);

// What the persistent settings say for the main window.
struct StartupSettings {
    bool daylightSaving = false;  // "HorarioVerao" not 0
    int stateIndex = -1;          // "Estado": the taxpayer window's state, -1 for none
};

// Reads the three persistent values, writing the defaults of the missing ones and
// replacing the old support address.
StartupSettings initialiseSettings(SettingsStore& settings);

// The process-wide values every start begins with, the settings and the work folders, which
// go under `dataLocation` unless the "PastaTrabalho" setting names another folder.
// Returns the settings for the main window.
StartupSettings initialiseSession(Session& session, const QString& dataLocation);

}  // namespace toolkr
