/*
 * Chooses the language for Qt's own texts and installs the first matching "qtbase" translation
 * found in the given folders.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace toolkr {

// A pt_PT system keeps pt_PT. An English or German system gets pt_BR.
QLocale interfaceLocale(const QLocale& system) {
    if (system.language() == QLocale::Portuguese) {
        return system;
    }
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QStringList translationFolders(const QString& ownFolder) {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath), ownFolder};
}

bool installQtTranslations(QCoreApplication& app, const QLocale& locale,
                           const QStringList& folders) {
    // Qt ships some Portuguese variants only as pt_BR.
    const QLocale candidates[] = {locale, QLocale(QLocale::Portuguese, QLocale::Brazil)};
    // The locale is tried in every folder before pt_BR is tried. For pt_PT the order is Qt's
    // folder, then the own folder, then the same two folders for pt_BR.
    for (const QLocale& candidate : candidates) {
        for (const QString& folder : folders) {
            auto* translator = new QTranslator(&app);  // lives as long as the application
            if (translator->load(candidate, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 folder)) {
                // The first file that loads is installed, and its translator stays parented to the
                // application. Each translator that fails to load is deleted at once.
                return QCoreApplication::installTranslator(translator);
            }
            delete translator;
        }
    }
    return false;
}

}  // namespace toolkr
