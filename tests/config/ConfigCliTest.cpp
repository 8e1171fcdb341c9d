/*
 * Runs the "config" command-line commands through runCli with in-memory output streams, memory
 * settings and recorded messages, and no printer. The tests cover the text layout of "config show"
 * and its JSON keys on the hand-laid fixture file. They also cover file problems, which exit with
 * 1 and report through messages while nothing reaches out. Wrong word counts exit with 2 and print
 * usage to err.
 */
#include "cli/CliRunner.h"
#include "config/ConfigFixture.h"
#include "platform/SettingsStore.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

class ConfigCli : public ::testing::Test {
  protected:
    // out and err are cleared on each call, so each check sees only that command's output.
    // messages keeps accumulating, which is why the refusal tests look at last().
    int run(const QStringList& command) {
        out.clear();
        err.clear();
        // The streams live only for the call; what they wrote stays in out and err.
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        CliEnvironment environment{outStream, errStream, settings, nullptr, &messages, nullptr};
        return runCli(command, environment);
    }
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    RecordingMessages messages;
    MemorySettingsStore settings;
    QTemporaryDir folder;
    QString out;
    QString err;
};

TEST_F(ConfigCli, ShowPrintsTheFileWithoutAPrinter) {
    ASSERT_EQ(run({"config", "show", write("loja.c2k", fixtureFile())}), 0)
        << messages.errors().join('\n').toStdString() << err.toStdString();
    const QStringList lines = out.split('\n');
    // The first four lines are the heading, the column header, and slots 01 and 02. These come
    // from the fixture's S1800 and S0500, shown with a comma and a percent sign.
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"Alíquotas", "  Alíq.         %    ISS", "     01  18,00%        S",
                           "     02  05,00%        S"}));
    // FP07 is the fixture's "VPIX" entry; its V flag ends the row after padding.
    EXPECT_TRUE(lines.contains(" FP07    PIX" + QString(26, ' ') + "V")) << out.toStdString();
    // "07" matches the fixture, where every payment method from FP07 on carries V.
    EXPECT_TRUE(lines.contains("1a. FP Vinc: 07"));
    EXPECT_TRUE(lines.contains("   RG02     Sangria RG"));
    EXPECT_TRUE(lines.contains("Separação entre documentos: 03"));
    EXPECT_TRUE(lines.contains("Tipo de corte: 2"));
    // The file holds this name in Windows-1252; the output shows it decoded.
    EXPECT_TRUE(lines.contains("Nome Fantasia: PÃO DE OURO"));
    // The address's CR LF splits it over two output lines, with the second indented.
    EXPECT_TRUE(lines.contains("  CENTRO"));
    EXPECT_TRUE(lines.contains("Núm. ECF: 001"));
    // The ten-character family field "KR-35     " is shown trimmed.
    EXPECT_TRUE(lines.contains("Modelo: KR-35"));
    EXPECT_TRUE(lines.contains("Versão: 02.00"));
}

TEST_F(ConfigCli, ShowJsonKeys) {
    ASSERT_EQ(run({"config", "show", write("loja.c2k", fixtureFile()), "--json"}), 0);
    const QJsonObject data = QJsonDocument::fromJson(out.toUtf8()).object();
    // taxRates is an array of rows, and row 0 is slot 01. paymentMethods index 6 is FP07, whose
    // name is padded, hence trimmed().
    EXPECT_EQ(data["taxRates"].toArray()[0].toArray()[0].toString(), "18,00%");
    EXPECT_EQ(data["paymentMethods"].toArray()[6].toArray()[0].toString().trimmed(), "PIX");
    EXPECT_EQ(data["firstLinkedPayment"].toString(), "07");
    EXPECT_EQ(data["options"].toObject()["applicationName"].toString(), "Caixa Loja");
    EXPECT_EQ(data["options"].toObject()["guillotineLines"].toString(), "07");
    EXPECT_TRUE(data["options"].toObject()["issqnDiscount"].toBool());
    // Unlike the text output, the JSON keeps the address's CR LF inside one string.
    EXPECT_EQ(data["header"].toObject()["address"].toString(), "RUA A, 1\r\nCENTRO");
    EXPECT_EQ(data["ecfNumber"].toString(), "001");
    EXPECT_EQ(data["modelFamily"].toString(), "KR-35");
    EXPECT_EQ(data["version"].toString(), "02.00");
}

TEST_F(ConfigCli, ShowRefusesAMissingOrMalformedFile) {
    QByteArray badFlag = fixtureFile();
    // Byte 215 is FP07's V/N flag: 113 + 17 × 6 = 215.
    put(badFlag, 215, "X");
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {folder.filePath("nenhum.c2k"), "Arquivo de Configuração Inexistente"},
        {write("curto.c2k", fixtureFile().left(1581)),
         "Arquivo de configuração inválido!\r\no arquivo tem 1581 bytes; um arquivo de "
         "configuração tem 1582"},
        {write("flag.c2k", badFlag),
         "Arquivo de configuração inválido!\r\nFormas de Pagamento, linha FP07, campo V/N "
         "(byte 215): \"X\", esperado V ou N"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run({"config", "show", c.path}), 1);
        ASSERT_FALSE(messages.errors().isEmpty());
        EXPECT_EQ(messages.errors().last(), c.message);
        // A refused file must print nothing at all to out.
        EXPECT_TRUE(out.isEmpty()) << out.toStdString();
    }
}

TEST_F(ConfigCli, UsageErrors) {
    // The cases are a missing subcommand, show without a path, list with an argument, and show
    // with two paths.
    for (const QStringList& words :
         {QStringList{"config"}, QStringList{"config", "show"}, QStringList{"config", "list", "x"},
          QStringList{"config", "show", "a", "b"}}) {
        EXPECT_EQ(run(words), 2) << words.join(' ').toStdString();
        EXPECT_TRUE(err.contains("uso: config")) << err.toStdString();
    }
}

}  // namespace
}  // namespace toolkr::testing
