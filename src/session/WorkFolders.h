#pragma once

#include <QString>

namespace toolkr {

class SettingsStore;

// The four work folders, by what they hold. Their names stay "c2k", "usr", "b2k" and "cmfd"
// wherever their base is, so "the c2k folder" always means one place.
enum class WorkFolder { Configuration, Taxpayer, Macro, Mfd };
inline constexpr WorkFolder kAllWorkFolders[] = {WorkFolder::Configuration, WorkFolder::Taxpayer,
                                                 WorkFolder::Macro, WorkFolder::Mfd};

QString workFolderName(WorkFolder folder);

// The setting that moves the work folders: the folder that holds the four of them.
inline constexpr char kWorkBaseSetting[] = "PastaTrabalho";

// Where the work folders live: the folder the user set in "PastaTrabalho" when there is one,
// otherwise `dataLocation` (the user's data folder for this program).
QString workBaseDirectory(const SettingsStore& settings, const QString& dataLocation);

}  // namespace toolkr
