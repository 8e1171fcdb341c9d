/*
 * Start-up helpers: version texts, process priority, work folders, persistent settings, and the
 * session values every run begins with.
 */
#include "app/Startup.h"

#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "session/WorkFolders.h"

#include <sys/resource.h>

#include <cstdint>

namespace toolkr {

namespace {
// "Above normal" priority: a little less nice than the default.
constexpr int kRaisedNice = -5;
// Only the first 52 bytes of "e-mail" are ever read.
constexpr qsizetype kEmailReadLength = 52;
}  // namespace

// Without a dot the text is returned unchanged. "1.59" gives "1".
QString versionWithoutBuild(const QString& fileVersion) {
    const qsizetype lastDot = fileVersion.lastIndexOf(QLatin1Char('.'));
    return lastDot < 0 ? fileVersion : fileVersion.left(lastDot);
}

QString versionLabelText(const QString& fileVersion) {
    return QStringLiteral("V.") + versionWithoutBuild(fileVersion);
}

// Converted to Latin-1 bytes and then cut. "12.345.6789.10.1" becomes "12.345.6789.10", which is
// cut to "12.345.678".
std::string toolVersionText(const QString& fileVersion) {
    std::string text = versionWithoutBuild(fileVersion).toLatin1().toStdString();
    if (text.size() > kToolVersionBytes) {
        text.resize(kToolVersionBytes);
    }
    return text;
}

void raiseProcessPriority() {
    // Lowering the nice value needs privileges the user may not have: then nothing changes.
    (void)setpriority(PRIO_PROCESS, 0, kRaisedNice);
}

void createWorkFolders(const QDir& base) {
    for (const WorkFolder folder : kAllWorkFolders) {
        (void)base.mkpath(workFolderName(folder));
    }
}

StartupSettings initialiseSettings(SettingsStore& settings) {
    StartupSettings result;

    // A missing "HorarioVerao" is written as 0, and the result keeps its default of false.
    const auto daylight = settings.readInt(QStringLiteral("HorarioVerao"));
    if (daylight) {
        result.daylightSaving = *daylight != 0;
    } else {
        settings.writeInt(QStringLiteral("HorarioVerao"), 0);
    }

    const auto state = settings.readInt(QStringLiteral("Estado"));
    // Narrowing through uint32 gives the same -1 whether the store hands back a signed or an
    // unsigned 32-bit value.
    if (state) {
        // A 32-bit value: 0xFFFFFFFF read back unsigned is still -1.
        result.stateIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(*state));
    } else {
        settings.writeInt(QStringLiteral("Estado"), -1);
    }

    const auto email = settings.readString(QStringLiteral("e-mail"));
    // A missing address, or one whose first 52 characters equal the general support address, is
    // overwritten with the MFD support address.
    if (!email || email->left(kEmailReadLength) == QLatin1String(kGeneralSupportEmail)) {
        settings.writeString(QStringLiteral("e-mail"), QString::fromLatin1(kMfdSupportEmail));
    }
    return result;
}

StartupSettings initialiseSession(Session& session, const QString& dataLocation) {
    // The document numbers restart at "000000" and the serial number at question marks on every
    // start.
    session.printer.setLastCoo("000000");
    session.printer.setLastCcdCoo("000000");
    // The work folders are created before the settings are read, under the base that
    // workBaseDirectory chooses.
    session.workDirectory = workBaseDirectory(session.settings, dataLocation);
    createWorkFolders(QDir(session.workDirectory));
    const StartupSettings settings = initialiseSettings(session.settings);
    session.stateIndex = settings.stateIndex;
    session.printer.link.printer().update(
        [](PrinterInfo& info) { info.serialNumber = "????????"; });
    return settings;
}

}  // namespace toolkr
