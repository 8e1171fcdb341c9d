// Qt's own texts in Portuguese: the locale chosen for them and the loaded qtbase translation.
// A binary of its own: the translator it installs stays for the whole process.
#include "app/QtTranslations.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

TEST(InterfaceLocale, PortugueseSystemsKeepTheirsOthersGetBrazilian) {
    const struct {
        QLocale system;
        QLocale expected;
    } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil),
         QLocale(QLocale::Portuguese, QLocale::Brazil)},
        {QLocale(QLocale::Portuguese, QLocale::Portugal),
         QLocale(QLocale::Portuguese, QLocale::Portugal)},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         QLocale(QLocale::Portuguese, QLocale::Brazil)},
        {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(interfaceLocale(c.system), c.expected) << c.system.name().toStdString();
    }
}

// European Portuguese has no qtbase file of its own in the distribution: the Brazilian one
// answers for it.
TEST(QtTranslations, MessageBoxButtonsSpeakPortuguese) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_pt_BR.qm"))) {
        GTEST_SKIP() << "qtbase_pt_BR.qm is not in " << folder.toStdString()
                     << ": install the qt6-translations-l10n package (scripts/setup.sh)";
    }
    ASSERT_TRUE(installQtTranslations(*qApp, QLocale(QLocale::Portuguese, QLocale::Portugal),
                                      translationFolders(QStringLiteral("/nonexistent"))));

    QMessageBox box(QMessageBox::Question, QStringLiteral("AVISO"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    const auto text = [&](QMessageBox::StandardButton which) {
        return box.button(which)->text().remove(QLatin1Char('&'));
    };
    EXPECT_EQ(text(QMessageBox::Yes), QStringLiteral("Sim"));
    EXPECT_EQ(text(QMessageBox::No), QStringLiteral("Não"));
    EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("Cancelar"));
}

}  // namespace
}  // namespace toolkr::testing
