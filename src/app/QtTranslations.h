#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace toolkr {

// The language of Qt's own texts (buttons, file dialogs): the system's when it is Portuguese,
// Brazilian Portuguese otherwise.
QLocale interfaceLocale(const QLocale& system);

// Where Qt's translation files are looked for, in order: Qt's own folder, then `ownFolder`
// (the copy installed beside this program).
QStringList translationFolders(const QString& ownFolder);

// Loads "qtbase" for `locale` (falling back to Brazilian Portuguese) from the first of
// `folders` that has it and installs it in `app`. False when no file was found: Qt then
// speaks English.
bool installQtTranslations(QCoreApplication& app, const QLocale& locale,
                           const QStringList& folders);

}  // namespace toolkr
