#pragma once

#include <QString>
#include <QStringList>

namespace toolkr {

class SettingsStore;

// Looks at every persistent setting the tool reads before anything uses them. A value of the
// wrong type or out of its range (a speed of 7, a port path that is no path, a state index of
// 999) is put back to its default, or removed where the default is "not set", so that a
// damaged settings file costs one notice and never a crash or a wrong port. Returns one line
// per setting repaired; empty when all were sound.
QStringList repairSettings(SettingsStore& settings);

// The notice that tells the user once what was repaired.
QString settingsRepairNotice(const QStringList& repaired);

}  // namespace toolkr
