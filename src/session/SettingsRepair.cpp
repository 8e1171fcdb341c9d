/*
 * Checks a set of stored settings and rewrites each invalid one to its default, collecting one
 * line per repair for the notice shown to the user. repairSettings goes through the
 * daylight-saving flag, the state index, the 32 port paths, the last found port and speed, and the
 * work folder base, in that order. settingsRepairNotice puts a heading before the collected lines.
 */
#include "session/SettingsRepair.h"

#include "platform/SettingsStore.h"
#include "session/WorkFolders.h"

#include <QDir>

#include <array>

namespace toolkr {

namespace {

constexpr int kPortCount = 32;
constexpr int kLastStateIndex = 26;  // the 27 states, 0-based; -1: none chosen
constexpr std::array kLineSpeeds = {9600, 19200, 38400, 57600, 115200, 230400};

const QString kDaylight = QStringLiteral("HorarioVerao");
const QString kState = QStringLiteral("Estado");
const QString kLastPort = QStringLiteral("LinhaDeComando/UltimaPorta");
const QString kLastSpeed = QStringLiteral("LinhaDeComando/UltimaVelocidade");

// The stored text of a setting, whatever its type; nothing when it is not set.
std::optional<QString> storedText(const SettingsStore& settings, const QString& name) {
    // The string reading is tried first; a setting that reads only as a number comes back as its
    // decimal text, so a repair line can show what was stored.
    if (const auto text = settings.readString(name)) {
        return text;
    }
    if (const auto number = settings.readInt(name)) {
        return QString::number(*number);
    }
    return std::nullopt;
}

QString repairedLine(const QString& name, const QString& value, const QString& now) {
    // The stored value is cut to 60 characters, which keeps each notice line short.
    return QStringLiteral("%1 = \"%2\": %3").arg(name, value.left(60), now);
}

// A path a setting can hold: absolute, one line, no control characters.
bool isAbsoluteOneLine(const QString& path) {
    if (!QDir::isAbsolutePath(path)) {
        return false;
    }
    // Any character below U+0020, newlines and tabs included, rejects the path.
    return std::none_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x20; });
}

}  // namespace

QStringList repairSettings(SettingsStore& settings) {
    QStringList repaired;

    if (const auto text = storedText(settings, kDaylight)) {
        const auto value = settings.readInt(kDaylight);
        // A setting that is present but not an integer, or an integer other than 0 or 1, is reset
        // to 0.
        if (!value || (*value != 0 && *value != 1)) {
            settings.writeInt(kDaylight, 0);
            repaired << repairedLine(kDaylight, *text,
                                     QStringLiteral("voltou a 0 (sem horário de verão)"));
        }
    }

    if (const auto text = storedText(settings, kState)) {
        const auto value = settings.readInt(kState);
        // The original store kept -1 as the unsigned 0xFFFFFFFF.
        const qint64 index = value && *value == 0xFFFFFFFF ? -1 : value.value_or(-2);
        if (index < -1 || index > kLastStateIndex) {
            settings.writeInt(kState, -1);
            repaired << repairedLine(kState, *text, QStringLiteral("voltou a -1 (nenhum estado)"));
        }
    }

    for (int n = 1; n <= kPortCount; ++n) {
        const QString name = QStringLiteral("Portas/COM%1").arg(n);
        const auto path = storedText(settings, name);
        // An empty path is left as it is; only a non-empty relative path or one with control
        // characters is cleared.
        if (path && !path->isEmpty() && !isAbsoluteOneLine(*path)) {
            settings.writeString(name, QString());
            repaired << repairedLine(
                name, *path,
                QStringLiteral("não é o caminho de um dispositivo; COM%1 volta "
                               "ao padrão")
                    .arg(n));
        }
    }

    const auto lastPort = storedText(settings, kLastPort);
    const auto lastSpeedText = storedText(settings, kLastSpeed);
    // Port and speed are repaired together: a missing or blank port, or a speed outside the six
    // known line speeds, clears both.
    if (lastPort || lastSpeedText) {
        const auto speed = settings.readInt(kLastSpeed);
        const bool speedKnown =
            speed && std::find(kLineSpeeds.begin(), kLineSpeeds.end(), *speed) != kLineSpeeds.end();
        if (!lastPort || lastPort->trimmed().isEmpty() || !speedKnown) {
            settings.writeString(kLastPort, QString());
            settings.writeInt(kLastSpeed, 0);
            // Both are still rewritten, but nothing is reported when the port was already empty
            // and the speed 0.
            if (!(lastPort && lastPort->isEmpty() && speed == 0)) {  // already forgotten
                repaired << repairedLine(kLastSpeed, lastSpeedText.value_or(QString()),
                                         QStringLiteral("a última impressora encontrada foi "
                                                        "esquecida; a próxima busca a acha"));
            }
        }
    }

    const QString workBase = QString::fromLatin1(kWorkBaseSetting);
    // Only the string reading is checked here, and a blank value is left alone.
    if (const auto folder = settings.readString(workBase);
        folder && !folder->trimmed().isEmpty() && !isAbsoluteOneLine(*folder)) {
        settings.writeString(workBase, QString());
        repaired << repairedLine(workBase, *folder,
                                 QStringLiteral("não é um caminho absoluto; as pastas de trabalho "
                                                "voltam ao padrão"));
    }
    return repaired;
}

QString settingsRepairNotice(const QStringList& repaired) {
    return QStringLiteral("Configurações inválidas foram corrigidas:\r\n") +
           repaired.join(QStringLiteral("\r\n"));
}

}  // namespace toolkr
