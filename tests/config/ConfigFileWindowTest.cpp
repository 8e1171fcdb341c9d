/*
 * Exercises the "Salvar Dados" and "Importar Dados" buttons of the configuration window. The
 * window is built around a session whose work directory is a temporary folder, and the file
 * actions are installed on it. Each import or save first queues the path the dialog answers with,
 * then clicks the named button. The tests check several things: an import followed by a save
 * reproduces the file byte for byte, and does so again on re-import. Only the known fields change
 * on import. A malformed file leaves the window as it was. An address too long for its field
 * blocks the save and keeps the old file.
 */
#include "config/ConfigFileActions.h"
#include "config/ConfigFixture.h"
#include "config/TablePrinterFixture.h"
#include "config/TfmPrgLote.h"
#include "config/tabs/ClicheTab.h"
#include "config/tabs/Config1Tab.h"
#include "config/tabs/Config2Tab.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace toolkr::testing {
namespace {

// "Salvar Dados" and "Importar Dados" with the file dialogs answered by the test, for a
// KR-35 H.
class ConfigFileWindow : public TablePrinterTest {
  protected:
    ConfigFileWindow() {
        // The model is set so that a save writes this printer's family, whatever family the
        // imported file named.
        link.printer().update([](PrinterInfo& info) { info.model = ModelKR35H; });
        session.workDirectory = folder.path();
        installConfigFileActions(window, session);
    }
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QString write(const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }
    static QByteArray read(const QString& file) {
        QFile in(file);
        // A missing file reads as an empty array, so a comparison fails instead of crashing.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    void click(const char* name) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        // A missing button ends only this helper; the test goes on to fail on its own checks.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void importFile(const QString& file) {
        // The answer is queued before the click, because the dialog opens during the click.
        messages.choose(file);
        click("btImportar");
    }
    void saveFile(const QString& file) {
        messages.choose(file);
        click("btSalvar");
    }

    QTemporaryDir folder;
    QWidget mainWindow;
    // Members are built in declaration order, so folder and mainWindow exist before the window
    // that uses mainWindow as parent, and outlive it.
    TfmPrgLote window{session, &mainWindow};
};

TEST_F(ConfigFileWindow, ImportThenSaveIsByteIdenticalAndStable) {
    const QByteArray file = fixtureFile();
    importFile(write("loja.c2k", file));
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    // Sheet rows count from 1 here: row 7 is FP07, the fixture's padded PIX.
    EXPECT_EQ(window.sheet(TableKind::PaymentMethods).cell(7, kValueColumn), "PIX            ");
    EXPECT_EQ(window.sheet(TableKind::PaymentMethods).firstLinked, "07");
    EXPECT_EQ(window.config1Tab().values().applicationName, "Caixa Loja");
    // The tab holds the address with LF, while the file has CR LF. The byte-identical save below
    // means the save writes CR LF back.
    EXPECT_EQ(window.clicheTab().values().address, "RUA A, 1\nCENTRO");
    EXPECT_TRUE(window.config2Tab().values().partialCut);

    saveFile(path("copia.c2k"));
    ASSERT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    EXPECT_EQ(read(path("copia.c2k")), file);

    // Importing the saved copy and saving it again checks that the round trip is stable, not just
    // right once.
    importFile(path("copia.c2k"));
    saveFile(path("copia2.c2k"));
    EXPECT_EQ(read(path("copia2.c2k")), file);

    const std::vector<FileDialogRequest> dialogs = messages.dialogs();
    ASSERT_FALSE(dialogs.empty());
    // dialogs[0] is the first import's dialog.
    EXPECT_EQ(dialogs[0].title, "Configurações");
    EXPECT_EQ(dialogs[0].defaultSuffix, "c2k");
    EXPECT_EQ(dialogs[0].filter, "Arquivo de configuração (*.c2k)");
}

TEST_F(ConfigFileWindow, TheDeparturesOfImportingAreOnlyTheKnownOnes) {
    QByteArray file = fixtureFile();
    // Byte 5 is the family, 1579 the ECF number, and 131 the start of FP02's name (113 + 17 + 1).
    // 1334 is the byte just after the sixteen-character company name.
    put(file, 5, "ORBE 3    ");         // another family: saved as this printer's
    put(file, 1579, "417");             // saved as "001"
    put(file, 131, "          ABCDE");  // FP02 blank in its first ten characters
    put(file, 1318 + 16, "\x01");       // a trailing control character in the company name
    importFile(write("loja.c2k", file));
    saveFile(path("copia.c2k"));
    QByteArray expected = fixtureFile();
    // Only FP02 stays different from the fixture, blanked across all fifteen characters. The
    // family, the ECF number and the control character all come back as the fixture has them.
    put(expected, 131, QByteArray(15, ' '));
    EXPECT_EQ(read(path("copia.c2k")), expected);
}

TEST_F(ConfigFileWindow, AMalformedFileLeavesTheWindowUnchanged) {
    importFile(write("loja.c2k", fixtureFile()));
    QByteArray bad = fixtureFile();
    put(bad, 215, "X");
    // "S9999;" on its own is well formed, so the only reported problem is FP07's flag. The rate
    // shows whether any part of the bad file reached the window.
    put(bad, 16, "S9999;");
    importFile(write("ruim.c2k", bad));
    ASSERT_FALSE(messages.errors().isEmpty());
    EXPECT_EQ(messages.errors().last(),
              "Arquivo de configuração inválido!\r\nFormas de Pagamento, linha FP07, campo V/N "
              "(byte 215): \"X\", esperado V ou N");
    // Slot 1 still reads 18,00%, not the 9999 from the refused file.
    EXPECT_EQ(window.sheet(TableKind::TaxRates).cell(1, kValueColumn), "18,00%");
    EXPECT_EQ(window.config1Tab().values().applicationName, "Caixa Loja");
}

TEST_F(ConfigFileWindow, SavingRefusesAnAddressOverItsFieldAndKeepsTheOldFile) {
    const QString target = write("loja.c2k", "antigo");
    HeaderValues header = window.clicheTab().values();
    // 70 + 2 for CR LF + 69 = 141, one over the 140-byte field.
    header.address = QString(70, 'A') + "\n" + QString(69, 'B');  // 141 bytes with CR LF
    window.clicheTab().setValues(header);
    // If the tab already shortens the address, the save would never see the oversized value.
    if (window.clicheTab().values().address != header.address) {
        GTEST_SKIP() << "the tab itself holds the address to its field";
    }
    saveFile(target);
    ASSERT_FALSE(messages.errors().isEmpty());
    EXPECT_TRUE(messages.errors().last().contains("Endereço/Tel: 141 bytes; o campo tem 140"))
        << messages.errors().last().toStdString();
    // The refused save must not touch the existing file.
    EXPECT_EQ(read(target), "antigo");
}

}  // namespace
}  // namespace toolkr::testing
