#pragma once

#include <QString>

#include <map>
#include <optional>

namespace toolkr {

// The per-user settings, under the key "Software\KORVEN\TOOL\KR".
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::optional<qint64> readInt(const QString& name) const = 0;
    virtual void writeInt(const QString& name, qint64 value) = 0;
    virtual std::optional<QString> readString(const QString& name) const = 0;
    virtual void writeString(const QString& name, const QString& value) = 0;
};

// QSettings under organisation "KORVEN", application "TOOL", group "KR": on Windows this is
// the registry key HKCU\Software\KORVEN\TOOL\KR.
class QtSettingsStore final : public SettingsStore {
  public:
    QtSettingsStore();
    std::optional<qint64> readInt(const QString& name) const override;
    void writeInt(const QString& name, qint64 value) override;
    std::optional<QString> readString(const QString& name) const override;
    void writeString(const QString& name, const QString& value) override;
};

// Settings kept in memory only: for tests and for runs that must not touch the user's store.
class MemorySettingsStore final : public SettingsStore {
  public:
    std::optional<qint64> readInt(const QString& name) const override;
    void writeInt(const QString& name, qint64 value) override;
    std::optional<QString> readString(const QString& name) const override;
    void writeString(const QString& name, const QString& value) override;

    std::map<QString, qint64> ints;
    std::map<QString, QString> strings;
};

}  // namespace toolkr
