/*
 * Tests the codec for the 1582-byte configuration record. decodeConfigRecord returns an optional
 * record or a problem text, and encodeConfigRecord returns optional bytes and fills a problem
 * string on refusal. The tests cover reading fields at their offsets and writing back any readable
 * file byte for byte, including odd separators, reserved bytes and high bytes. They also cover
 * refusals that name section, line, field and byte, the size check, and a record built field by
 * field that lays out exactly as the fixture. Further tests cover what encoding refuses, the rule
 * for blank names, and the model-family and fixed-entry tables.
 */
#include "config/ConfigFixture.h"
#include "config/ConfigRecord.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace toolkr {
namespace {

using testing::fixtureFile;
using testing::put;

TEST(ConfigRecord, ReadsTheFieldsAtTheirOffsets) {
    const ConfigReadResult read = decodeConfigRecord(fixtureFile());
    ASSERT_TRUE(read.record) << read.problem.toStdString();
    const ConfigRecord& record = *read.record;
    EXPECT_EQ(record.taxRates[0].type, 'S');
    // Rates stay as four-character text with no comma, and "////" marks an unused slot.
    EXPECT_EQ(record.taxRates[0].rate, "1800");
    EXPECT_EQ(record.taxRates[1].rate, "0500");
    EXPECT_EQ(record.taxRates[2].type, 'N');
    EXPECT_EQ(record.taxRates[2].rate, "////");
    EXPECT_EQ(record.paymentMethods[6].flag, 'V');
    EXPECT_EQ(record.paymentMethods[6].name, "PIX            ");
    EXPECT_EQ(record.paymentMethods[5].flag, 'N');
    // Names keep their leading and trailing spaces to the full fifteen characters.
    EXPECT_EQ(record.reportNames[1], "   Sangria RG  ");
    EXPECT_EQ(record.totalizerNames[1], "Suprimento     ");
    EXPECT_EQ(record.applicationName.trimmed(), "Caixa Loja");
    EXPECT_EQ(record.storeId, "L01 ");
    // These five flags come from "10101" at bytes 1287 to 1291, in order: 1, 0, 1, 0, 1.
    EXPECT_TRUE(record.issqnDiscount);
    EXPECT_FALSE(record.oneLineDescription);
    EXPECT_TRUE(record.quantityZeros);
    EXPECT_FALSE(record.valueZero);
    EXPECT_TRUE(record.earlyHeader);
    EXPECT_EQ(record.linesBetweenDocuments, "03");
    // Byte 1294 is '1', so the guillotine is on. It is followed by "07" at 1295 and the cut type
    // '2' at 1297.
    EXPECT_TRUE(record.guillotine);
    EXPECT_EQ(record.guillotineLines, "07");
    EXPECT_EQ(record.cutType, '2');
    EXPECT_EQ(record.tradeName.trimmed(), QString::fromUtf8("PÃO DE OURO"));
    // At the record level the address keeps its CR LF.
    EXPECT_EQ(record.address.trimmed(), "RUA A, 1\r\nCENTRO");
    EXPECT_EQ(record.ecfNumber, "001");
    EXPECT_EQ(modelFamilyCaption(record.modelFamily), "KR-35");
}

TEST(ConfigRecord, WritesBackWhatWasReadByteForByte) {
    struct Case {
        const char* what;
        QByteArray file;
    };
    QByteArray oddVersion = fixtureFile();
    put(oddVersion, 0, "99.99");
    // 0x81 and 0x9D have no Windows-1252 character, yet they must still survive the round trip.
    put(oddVersion, 5, "XYZ\x81\x9D     ");  // unassigned Windows-1252 bytes too
    put(oddVersion, 1579, "417");
    QByteArray highBytes = fixtureFile();
    put(highBytes, 1096, QByteArray("\x80\x8D\x8F\x90\xFF\x01", 6));
    const Case cases[] = {
        {"as written", fixtureFile()},
        {"odd separators and reserved bytes", fixtureFile('#', 'x')},
        {"other version, family and ECF number", oddVersion},
        {"every high byte in a text", highBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConfigReadResult read = decodeConfigRecord(c.file);
        ASSERT_TRUE(read.record) << read.problem.toStdString();
        QString problem;
        const std::optional<QByteArray> written = encodeConfigRecord(*read.record, problem);
        ASSERT_TRUE(written) << problem.toStdString();
        // Decoding followed by encoding must reproduce the input exactly, whatever the case
        // changed.
        EXPECT_EQ(*written, c.file);
    }
}

TEST(ConfigRecord, RefusesMalformedFilesNamingLineFieldAndByte) {
    struct Case {
        int offset;
        QByteArray bytes;
        QString expected;  // after "Arquivo de configuração inválido!\r\n"
    };
    const Case cases[] = {
        {22, "X", "Alíquotas, linha 02, campo tipo (byte 22): \"X\", esperado S ou N"},
        {17, "18//",
         "Alíquotas, linha 01, campo alíquota (byte 17): \"18//\", esperado quatro "
         "dígitos ou ////"},
        {215, "X", "Formas de Pagamento, linha FP07, campo V/N (byte 215): \"X\", esperado V ou N"},
        {1292, "1a",
         "Configurações 2, Separação entre documentos (byte 1292): \"1a\", esperado "
         "dois dígitos"},
        {1295, " 5",
         "Configurações 2, Linhas acionamento guilhotina (byte 1295): \" 5\", "
         "esperado dois dígitos"},
        {1288, "2", "Configurações 2, Descrição em 1 linha (byte 1288): \"2\", esperado 0 ou 1"},
        {1294, "S", "Configurações 2, Guilhotina habilitada (byte 1294): \"S\", esperado 0 ou 1"},
        {1297, "3", "Configurações 2, Tipo de corte (byte 1297): \"3\", esperado 0, 1 ou 2"},
        {1579, "0a1", "Número do ECF (byte 1579): \"0a1\", esperado três dígitos"},
    };
    for (const Case& c : cases) {
        QByteArray file = fixtureFile();
        put(file, c.offset, c.bytes);
        const ConfigReadResult read = decodeConfigRecord(file);
        EXPECT_FALSE(read.record) << c.expected.toStdString();
        // Every decoding refusal uses the same two-line prefix, followed by the specific text.
        EXPECT_EQ(read.problem,
                  QStringLiteral("Arquivo de configuração inválido!\r\n") + c.expected);
    }
}

TEST(ConfigRecord, RefusesAnyOtherSize) {
    // The sizes are empty, one short, one long, and twice the record size.
    for (const int size : {0, 1581, 1583, 3164}) {
        QByteArray file = fixtureFile();
        // Growing pads with spaces and shrinking truncates, so only the size differs from a valid
        // file.
        file.resize(size, ' ');
        const ConfigReadResult read = decodeConfigRecord(file);
        EXPECT_FALSE(read.record) << size;
        EXPECT_EQ(read.problem, QStringLiteral("Arquivo de configuração inválido!\r\no arquivo tem "
                                               "%1 bytes; um arquivo de configuração tem 1582")
                                    .arg(size));
    }
}

TEST(ConfigRecord, AFreshRecordIsLaidOutWithSeparatorsAndReservedBytes) {
    ConfigRecord record;
    // This must yield the fixture's "KR-35     " for the final equality to hold.
    record.modelFamily = modelFamilyText(5);
    record.taxRates[0] = {'S', "1800"};
    record.paymentMethods[6] = {'V', QStringLiteral("PIX")};
    // Entries 0 to 5 keep their default flag, which must encode as the fixture's N.
    for (std::size_t k = 7; k < 20; ++k) {
        record.paymentMethods[k].flag = 'V';
    }
    record.linesBetweenDocuments = QStringLiteral("3");  // one digit gets its leading zero
    record.companyName = QStringLiteral("PADARIA SOL LTDA");
    record.tradeName = QString::fromUtf8("PÃO DE OURO");
    record.address = QStringLiteral("RUA A, 1\r\nCENTRO");
    record.applicationName = QStringLiteral("Caixa Loja");
    // The store id is written padded, as "L01 " in the fixture.
    record.storeId = QStringLiteral("L01");
    record.issqnDiscount = true;
    record.quantityZeros = true;
    record.earlyHeader = true;
    record.guillotine = true;
    record.guillotineLines = QStringLiteral("07");
    record.cutType = '2';
    record.paymentMethods[0].name = QStringLiteral("Dinheiro");
    record.reportNames[0] = QStringLiteral("Gerencial X");
    record.reportNames[1] = QStringLiteral("   Sangria RG");
    record.totalizerNames[0] = QStringLiteral("Sangria");
    record.totalizerNames[1] = QStringLiteral("Suprimento");
    record.taxRates[1] = {'S', "0500"};
    QString problem;
    const std::optional<QByteArray> written = encodeConfigRecord(record, problem);
    ASSERT_TRUE(written) << problem.toStdString();
    // No separator or reserved byte was set on the record. The fixture's ':' separators, spaces
    // and zeros must therefore be what a fresh record encodes.
    EXPECT_EQ(*written, fixtureFile());
}

TEST(ConfigRecord, SavingRefusesWhatTheFieldCannotHold) {
    struct Case {
        const char* what;
        std::function<void(ConfigRecord&)> change;
        QString expected;
    };
    const Case cases[] = {
        {"address over 140 bytes with its CR LF",
         [](ConfigRecord& r) { r.address = QString(70, 'A') + "\r\n" + QString(69, 'B'); },
         "Editor de Clichê, Endereço/Tel: 141 bytes; o campo tem 140"},
        {"company name over 60", [](ConfigRecord& r) { r.companyName = QString(61, 'A'); },
         "Editor de Clichê, Razão Social: 61 bytes; o campo tem 60"},
        {"a name out of Windows-1252",
         [](ConfigRecord& r) { r.paymentMethods[2].name = QString::fromUtf8("Cartão ✓"); },
         "Formas de Pagamento, linha FP03, campo nome: o caractere \"✓\" não existe na página "
         "de código Windows-1252"},
        {"report name over 15", [](ConfigRecord& r) { r.reportNames[4] = QString(16, 'R'); },
         "Relatório Gerencial, linha RG05: 16 bytes; o campo tem 15"},
        {"an empty two-digit field", [](ConfigRecord& r) { r.guillotineLines.clear(); },
         "Configurações 2, Linhas acionamento guilhotina: \"\", esperado dois dígitos"},
        {"three digits in a two-digit field",
         [](ConfigRecord& r) { r.linesBetweenDocuments = "123"; },
         "Configurações 2, Separação entre documentos: \"123\", esperado dois dígitos"},
        {"a half-typed rate", [](ConfigRecord& r) { r.taxRates[3].rate = "18"; },
         "Alíquotas, linha 04, campo alíquota: \"18\", esperado quatro dígitos ou ////"},
        {"ECF number of two digits", [](ConfigRecord& r) { r.ecfNumber = "01"; },
         "Número do ECF: \"01\", esperado três dígitos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a default record, so the change is the only problem the encoder
        // can report.
        ConfigRecord record;
        c.change(record);
        QString problem;
        EXPECT_FALSE(encodeConfigRecord(record, problem));
        EXPECT_EQ(problem, c.expected);
    }
}

TEST(ConfigRecord, NamesBlankInTheirFirstTenCharactersCountAsEmpty) {
    struct Case {
        QString name;
        bool blank;
    };
    const Case cases[] = {
        {QString(15, ' '), true},
        {QStringLiteral("          ABCDE"), true},
        {QStringLiteral("         XABCDE"), false},
        {QStringLiteral("   CARTAO"), false},
        {QString(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isBlankName(c.name), c.blank) << '"' << c.name.toStdString() << '"';
    }
}

TEST(ConfigRecord, ModelFamiliesAndFixedEntries) {
    // Model 0 maps to empty text. The KR-11/2400 text is already ten characters, and the other
    // families are padded to ten.
    const std::pair<int, std::string> families[] = {
        {0, ""},           {1, "KR-11/2400"}, {3, "KR-11/2400"}, {4, "KR-35     "},
        {6, "KR-35     "}, {7, "ORBE 3    "}, {8, "ORBE 1/2  "}, {9, "ORBE 1/2  "},
    };
    for (const auto& [model, family] : families) {
        EXPECT_EQ(modelFamilyText(model), family) << model;
    }
    for (int n = 1; n <= 20; ++n) {
        // Only FP01 and RG01 are fixed, while both of the first two totalizers are.
        EXPECT_EQ(isFixedPaymentMethod(n), n == 1) << n;
        EXPECT_EQ(isFixedReportName(n), n == 1) << n;
        EXPECT_EQ(isFixedTotalizerName(n), n <= 2) << n;
    }
}

}  // namespace
}  // namespace toolkr
