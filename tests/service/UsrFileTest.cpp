/*
 * Checks the taxpayer record file format both ways: encoding and decoding, field offsets, the
 * Windows-1252 text check, the trailing CRC-16/ARC, and the older 987-byte layout. filledContents
 * builds a record with distinct text in every field. encoded turns it into bytes and fails the
 * test if encoding reports a problem. The tests then check bytes at fixed offsets and feed damaged
 * or old-layout files to decodeUsrFile and mapOldUsrLayout. oldFixture marks each old field so the
 * mapping can be followed field by field.
 */
#include "service/Crc16.h"
#include "service/UsrFile.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

// A filled-in taxpayer record: every field holds a text of its own, as wide as its field.
UsrContents filledContents(int model) {
    UsrContents contents;
    contents.model = model;
    int n = 0;
    for (const UsrField& field : usrFields()) {
        // The letter cycles A to Z with n, followed by the key. The first field gets "A" plus its
        // key, the 27th starts again at "A". Cutting the text to the field width keeps it short
        // enough to encode.
        QString text = QStringLiteral("%1%2").arg(QChar(u'A' + (n++ % 26))).arg(field.key);
        contents.fields[field.key] = text.left(field.width);
    }
    // Replaces one field with accented text so the single-byte encoding is tested. Each accented
    // letter must come out as one byte.
    contents.fields["RazaoSocialUsuario"] = QStringLiteral("AÇÚCAR & CAFÉ LTDA");
    contents.criterion = Criterion::Truncation;
    contents.version = usrVersionBytes("1.59.9");
    return contents;
}

QByteArray encoded(const UsrContents& contents) {
    QString problem;
    const auto bytes = encodeUsrFile(contents, problem);
    // On failure the test also returns an empty array, so the size assertions that follow fail
    // instead of reading a missing value.
    EXPECT_TRUE(bytes) << problem.toStdString();
    return bytes.value_or(QByteArray());
}

TEST(UsrFile, RoundTripsEveryFieldAtItsOffset) {
    // Models 1 to 9 are each encoded and decoded. Model 1 is expected to write "KR-11" at the
    // start.
    for (int model = 1; model <= 9; ++model) {
        const UsrContents contents = filledContents(model);
        const QByteArray bytes = encoded(contents);
        ASSERT_EQ(bytes.size(), kUsrFileSize);
        const UsrReadResult read = decodeUsrFile(bytes);
        ASSERT_TRUE(read.contents) << read.error.detail.toStdString();
        EXPECT_EQ(read.contents->model, model);
        for (const UsrField& field : usrFields()) {
            EXPECT_EQ(read.contents->field(field.key), contents.field(field.key)) << field.key;
        }
        // The criterion is written for every model but the KR-11 and KR-2400.
        const bool written = model >= 3;
        // Byte 138 holds the criterion. Truncation is written as '1' for models 3 and up, and left
        // blank for models 1 and 2. A blank byte decodes as Rounding.
        EXPECT_EQ(bytes[138], written ? '1' : ' ') << model;
        EXPECT_EQ(read.contents->criterion, written ? Criterion::Truncation : Criterion::Rounding);
        // Version "1.59.9" is stored as the three raw bytes 1, 59 and 9, not as text.
        EXPECT_EQ(read.contents->version, (std::array<std::uint8_t, 3>{1, 59, 9}));
    }
}

TEST(UsrFile, LaysOutTheFieldsAsTheMakerReadsThem) {
    const QByteArray bytes = encoded(filledContents(1));
    // The model name is padded with spaces to 15 bytes.
    EXPECT_EQ(bytes.left(15), QByteArray("KR-11          "));
    // The 18-character name becomes exactly 18 bytes at offset 238: Ç, Ú and É each take a single
    // byte.
    EXPECT_EQ(bytes.mid(238, 18), QByteArray("A\xC7\xDA"
                                             "CAR & CAF\xC9 LTDA"));
    // These bytes are expected to be spaces even though every field is filled.
    EXPECT_EQ(bytes.mid(35, 1), QByteArray(" "));
    EXPECT_EQ(bytes.mid(108, 2), QByteArray("  "));
    // The version bytes sit at 1927 to 1929, just before the checksum.
    EXPECT_EQ(bytes.mid(1927, 3), QByteArray("\x01\x3B\x09", 3));
    // The CRC covers bytes 0 to 1929. It is stored high byte first at 1930 and low byte at 1931.
    const std::uint16_t crc = crc16Arc(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(1930)});
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[1930]), crc >> 8);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[1931]), crc & 0xFF);
    for (const UsrField& field : usrFields()) {
        const QByteArray text = bytes.mid(field.offset, field.width);
        // A field that is all blank would mean its text was written somewhere else or not at all.
        EXPECT_FALSE(text.trimmed().isEmpty()) << field.key;
    }
}

// Each case sets one field on a model 5 record. A null problemStart means encoding must succeed.
// Otherwise the problem message must start with the given field name and reason.
TEST(UsrFile, RefusesTextThatDoesNotFitItsField) {
    const struct {
        const char* key;
        QString text;
        const char* problemStart;
    } cases[] = {
        {"Senha", QStringLiteral("123456789"), "Senha: até 8"},
        {"UFUsuario", QStringLiteral("SPX"), "UFUsuario: até 2"},
        {"RazaoSocialAut", QStringLiteral("Loja \u4E2D"), "RazaoSocialAut: o caractere"},
        {"NomeRespAut", QStringLiteral("\u20AC ok"), nullptr},  // the euro sign is in 1252
    };
    for (const auto& c : cases) {
        UsrContents contents = filledContents(5);
        contents.fields[c.key] = c.text;
        QString problem;
        const auto bytes = encodeUsrFile(contents, problem);
        // Success and a null problemStart must agree. The euro case proves that a character from
        // code page 1252 outside Latin-1 is still accepted.
        EXPECT_EQ(bytes.has_value(), c.problemStart == nullptr) << c.key;
        if (c.problemStart != nullptr) {
            EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problemStart)))
                << problem.toStdString();
        }
    }
}

// Format errors are wrong sizes and unknown model names. Inconsistent errors are CRC mismatches,
// whether the CRC bytes or a data byte changed.
TEST(UsrFile, RefusesFilesOfOtherSizesModelsOrChecksums) {
    const QByteArray good = encoded(filledContents(5));
    QByteArray changedTail = good;
    // Flips one bit in each of the two CRC bytes.
    changedTail[1930] = static_cast<char>(changedTail[1930] ^ 0x01);
    changedTail[1931] = static_cast<char>(changedTail[1931] ^ 0x80);
    QByteArray changedData = good;
    changedData[500] = 'x';
    QByteArray otherModel = good;
    // Keeps the size and CRC position but puts an unknown model name in the 15-byte model slot.
    otherModel.replace(0, 15, "KR-99          ");
    const struct {
        const char* name;
        QByteArray bytes;
        UsrReadError::Kind kind;
        const char* detailStart;
    } cases[] = {
        {"1500 bytes", QByteArray(1500, ' '), UsrReadError::Format, "Tamanho"},
        {"empty", QByteArray(), UsrReadError::Format, "Tamanho"},
        {"one byte more", good + ' ', UsrReadError::Format, "Tamanho"},
        {"unknown model", otherModel, UsrReadError::Format, "Modelo"},
        {"last two bytes changed", changedTail, UsrReadError::Inconsistent, "CRC"},
        {"a data byte changed", changedData, UsrReadError::Inconsistent, "CRC"},
    };
    for (const auto& c : cases) {
        const UsrReadResult read = decodeUsrFile(c.bytes);
        EXPECT_FALSE(read.contents) << c.name;
        EXPECT_EQ(read.error.kind, c.kind) << c.name;
        // The user-facing message depends only on the error kind; the detail says which check
        // failed.
        EXPECT_EQ(read.error.message, c.kind == UsrReadError::Format
                                          ? QStringLiteral("O formato do arquivo não é válido!")
                                          : QStringLiteral("Arquivo inconsistente!"))
            << c.name;
        EXPECT_TRUE(read.error.detail.startsWith(QLatin1String(c.detailStart)))
            << c.name << ": " << read.error.detail.toStdString();
    }
}

// The older layout, old offset and width against the current offset: a marker letter in
// each old field must land at its current place.
struct OldField {
    int from;
    int width;
    int to;
};
// Each row maps an old field to its new place. For example, {138, 150, 238} moves the 150-byte
// field at old offset 138 to offset 238.
constexpr OldField kOldFields[] = {
    {15, 21, 15},    {36, 60, 36},    {96, 10, 96},    {106, 2, 106},   {110, 20, 110},
    {130, 8, 130},   {138, 150, 238}, {288, 20, 388},  {308, 30, 408},  {338, 2, 438},
    {340, 10, 440},  {350, 15, 450},  {365, 100, 465}, {465, 20, 565},  {485, 40, 785},
    {525, 50, 875},  {575, 15, 925},  {590, 50, 940},  {640, 20, 990},  {660, 30, 1010},
    {690, 2, 1040},  {692, 10, 1042}, {702, 15, 1052}, {717, 50, 1067}, {767, 20, 1117},
    {787, 50, 1137}, {837, 50, 1427}, {887, 20, 1477}, {907, 20, 1497}, {927, 20, 1517},
    {947, 20, 1537}, {967, 20, 1557},
};

QByteArray oldFixture() {
    // The old layout is 987 bytes, with a 10-byte model slot instead of 15.
    QByteArray bytes(987, ' ');
    bytes.replace(0, 10, "KR-11     ");
    char marker = 'a';
    for (const OldField& field : kOldFields) {
        // The first byte of each field gets a lowercase marker and the last byte the same letter
        // in uppercase. The first field gets 'a' at 15 and 'A' at 35; the sixth field gets 'f' at
        // 130.
        bytes[field.from] = marker;
        bytes[field.from + field.width - 1] = static_cast<char>(marker - 'a' + 'A');
        // With 32 fields the markers pass 'z' and restart at 'a' from the 27th field.
        marker = marker == 'z' ? 'a' : static_cast<char>(marker + 1);
    }
    return bytes;
}

TEST(UsrFile, MapsTheOlderLayoutFieldByField) {
    const QByteArray old = oldFixture();
    const QByteArray mapped = mapOldUsrLayout(old);
    ASSERT_EQ(mapped.size(), kUsrFileSize);
    for (const OldField& field : kOldFields) {
        // Checking both ends shows that each field moved whole and kept its width.
        EXPECT_EQ(mapped[field.to], old[field.from]) << field.from;
        EXPECT_EQ(mapped[field.to + field.width - 1], old[field.from + field.width - 1])
            << field.from;
    }
    EXPECT_EQ(mapped.left(15), QByteArray("KR-11          "));
    // The old byte 138 moved to 238, so the criterion byte stays blank.
    EXPECT_EQ(mapped[138], ' ');

    // A bare 987-byte file is accepted without a version or CRC.
    const UsrReadResult read = decodeUsrFile(old);  // 987 bytes: no checksum to check
    ASSERT_TRUE(read.contents) << read.error.detail.toStdString();
    // A blank criterion is reported as blank and treated as Rounding.
    EXPECT_TRUE(read.contents->criterionBlank);
    EXPECT_EQ(read.contents->criterion, Criterion::Rounding);
    // The sixth marker, 'f', was placed at old offset 130, the old Senha field.
    EXPECT_TRUE(read.contents->field("Senha").startsWith('f'));  // old 130
}

// A 992-byte old file is the 987 data bytes, then 3 version bytes, then a CRC over the first 990
// bytes stored high byte first. "KR-35 H" decodes as model 5. The criterion stays Rounding because
// the old layout does not carry one.
TEST(UsrFile, ChecksTheOlderLayoutWithItsOwnChecksum) {
    QByteArray old = oldFixture();
    old.replace(0, 15, "KR-35 H        ");
    old += QByteArray("\x01\x3B\x09", 3);
    const std::uint16_t crc =
        crc16Arc({reinterpret_cast<const std::uint8_t*>(old.constData()), std::size_t{990}});
    old += static_cast<char>(crc >> 8);
    old += static_cast<char>(crc & 0xFF);
    ASSERT_EQ(old.size(), kOldUsrFileSize);
    const UsrReadResult read = decodeUsrFile(old);
    ASSERT_TRUE(read.contents) << read.error.detail.toStdString();
    EXPECT_EQ(read.contents->model, 5);
    EXPECT_EQ(read.contents->version, (std::array<std::uint8_t, 3>{1, 59, 9}));
    EXPECT_EQ(read.contents->criterion, Criterion::Rounding);

    // Flipping the low CRC byte must make the old file inconsistent too.
    old[991] = static_cast<char>(old[991] ^ 1);
    EXPECT_EQ(decodeUsrFile(old).error.kind, UsrReadError::Inconsistent);
}

TEST(RecordingData, PlacesItsFieldsAndPadsWithSpaces) {
    // The result is 92 characters: four 20-wide fields at 0, 20, 40 and 60, a 10-wide field at 80,
    // and a 2-wide field at 90. Each is padded with spaces on the right, and an empty argument
    // gives all spaces.
    const std::string data =
        recordingData("11.222.333/0001-81", "ISENTO", "", "12345678", "HJBCGADFIE", "");
    ASSERT_EQ(data.size(), 92u);
    EXPECT_EQ(data.substr(0, 20), "11.222.333/0001-81  ");
    EXPECT_EQ(data.substr(20, 20), "ISENTO              ");
    EXPECT_EQ(data.substr(40, 20), std::string(20, ' '));
    EXPECT_EQ(data.substr(60, 20), "12345678            ");
    EXPECT_EQ(data.substr(80, 10), "HJBCGADFIE");
    EXPECT_EQ(data.substr(90, 2), "  ");
    // Only the last argument is set here; the result must still be 92 characters with "SP" at the
    // end.
    EXPECT_EQ(recordingData("", "", "", "", "", "SP").substr(90), "SP");
}

}  // namespace
}  // namespace toolkr::testing
