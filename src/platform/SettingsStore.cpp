/*
 * Two stores behind one interface: one reads and writes QSettings for a fixed organisation and
 * application, every name prefixed with the group "KR/"; the other keeps values in two public
 * maps. Both give nullopt for a name never written.
 */
#include "platform/SettingsStore.h"

#include <QSettings>

namespace toolkr {

namespace {
QString keyOf(const QString& name) {
    return QStringLiteral("KR/") + name;
}
// A fresh QSettings on each call, so no object is kept between calls.
QSettings openStore() {
    return QSettings(QStringLiteral("KORVEN"), QStringLiteral("TOOL"));
}
}  // namespace

QtSettingsStore::QtSettingsStore() = default;

std::optional<qint64> QtSettingsStore::readInt(const QString& name) const {
    const QVariant value = openStore().value(keyOf(name));
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // A stored value that does not convert to an integer, such as text, reads as absent rather
    // than as 0.
    if (!value.isValid() || !ok) {
        return std::nullopt;
    }
    return number;
}

void QtSettingsStore::writeInt(const QString& name, qint64 value) {
    openStore().setValue(keyOf(name), value);
}

std::optional<QString> QtSettingsStore::readString(const QString& name) const {
    const QVariant value = openStore().value(keyOf(name));
    if (!value.isValid()) {
        return std::nullopt;
    }
    // Any valid value converts, so a stored number comes back as its text.
    return value.toString();
}

void QtSettingsStore::writeString(const QString& name, const QString& value) {
    openStore().setValue(keyOf(name), value);
}

// Integers and strings live in separate maps, so one name can hold one of each, whereas the
// QSettings store keeps both under the same key.
std::optional<qint64> MemorySettingsStore::readInt(const QString& name) const {
    const auto it = ints.find(name);
    if (it == ints.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemorySettingsStore::writeInt(const QString& name, qint64 value) {
    ints[name] = value;
}

std::optional<QString> MemorySettingsStore::readString(const QString& name) const {
    const auto it = strings.find(name);
    if (it == strings.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemorySettingsStore::writeString(const QString& name, const QString& value) {
    strings[name] = value;
}

}  // namespace toolkr
