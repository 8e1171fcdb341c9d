/*
 * Maps each WorkFolder to its fixed directory name, and picks the base that holds them by
 * preferring the user's PastaTrabalho setting over the data location.
 */
#include "session/WorkFolders.h"

#include "platform/SettingsStore.h"

namespace toolkr {

QString workFolderName(WorkFolder folder) {
    switch (folder) {
        case WorkFolder::Configuration:
            return QStringLiteral("c2k");
        case WorkFolder::Taxpayer:
            return QStringLiteral("usr");
        case WorkFolder::Macro:
            return QStringLiteral("b2k");
        case WorkFolder::Mfd:
            return QStringLiteral("cmfd");
    }
    // Reached only for a value outside the four enumerators, which gives an empty name.
    return {};
}

QString workBaseDirectory(const SettingsStore& settings, const QString& dataLocation) {
    const std::optional<QString> chosen =
        settings.readString(QString::fromLatin1(kWorkBaseSetting));
    // A setting holding only spaces counts as unset. A usable value is returned untrimmed.
    if (chosen && !chosen->trimmed().isEmpty()) {
        return *chosen;
    }
    return dataLocation;
}

}  // namespace toolkr
