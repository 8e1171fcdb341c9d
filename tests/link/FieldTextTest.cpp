#include "link/FieldText.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolkr {
namespace {

const QString kField = QStringLiteral("Nome");

QString refusal(const QString& shown, const char* why) {
    return QStringLiteral("O caractere %1 do campo \"Nome\" não pode ser enviado à impressora: %2.")
        .arg(shown, QString::fromUtf8(why));
}

QString controlRefusal(int byte) {
    return refusal(QStringLiteral("[%1]").arg(byte, 3, 10, QLatin1Char('0')),
                   "caracteres de controle não são aceitos");
}

// Every byte a field may not carry, in both kinds of field; CR and LF pass only where line
// breaks are allowed.
TEST(FieldText, EveryReservedByteIsRefusedNamingFieldAndCharacter) {
    struct Case {
        int byte;
        QString problem;
        bool passesWithLineBreaks;
    };
    std::vector<Case> cases;
    for (int byte = 0; byte < 0x20; ++byte) {
        cases.push_back({byte, controlRefusal(byte), byte == '\r' || byte == '\n'});
    }
    // DEL and the five bytes Windows-1252 leaves unassigned, which stand for C1 controls.
    for (const int byte : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        cases.push_back({byte, controlRefusal(byte), false});
    }
    cases.push_back(
        {0xFF, refusal(QStringLiteral("\"ÿ\" [255]"), "ele encerra os campos do comando"), false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        const QString text =
            QStringLiteral("Jo") + fromCp1252(std::string(1, char(c.byte))) + QStringLiteral("o");
        const FieldText oneLine = encodeFieldText(text, kField);
        EXPECT_FALSE(oneLine.ok());
        EXPECT_EQ(oneLine.problem, c.problem);
        EXPECT_TRUE(oneLine.bytes.empty());

        const FieldText lines = encodeFieldText(text, kField, LineBreaks::Allowed);
        EXPECT_EQ(lines.ok(), c.passesWithLineBreaks);
        if (c.passesWithLineBreaks) {
            EXPECT_EQ(lines.bytes, "Jo" + std::string(1, char(c.byte)) + "o");
        }
    }
}

TEST(FieldText, CharactersOutsideWindows1252AreRefusedWithTheirCodePoint) {
    struct Case {
        QString typed;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Seta → aqui"), QStringLiteral("\"→\" (U+2192)")},
        {QStringLiteral("Łódź"), QStringLiteral("\"Ł\" (U+0141)")},
        // A character beyond the 16-bit plane is named whole, not by its first half.
        {QStringLiteral("ok 😀"), QStringLiteral("\"😀\" (U+1F600)")},
        // A C1 control that Windows-1252 gives a printable character to is not in the page.
        {QString(QChar(0x0080)), QStringLiteral("\"\u0080\" (U+0080)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const FieldText field = encodeFieldText(c.typed, kField);
        EXPECT_EQ(field.problem, refusal(c.shown, "ele não existe no Windows-1252"));
    }
}

TEST(FieldText, PrintableWindows1252TextGoesOutByteForByte) {
    // Every printable byte but the end byte: 0x20..0x7E, the assigned 0x80..0x9F, 0xA0..0xFE.
    std::string bytes;
    for (int value = 0x20; value < 0xFF; ++value) {
        if (value != 0x7F && value != 0x81 && value != 0x8D && value != 0x8F && value != 0x90 &&
            value != 0x9D) {
            bytes.push_back(static_cast<char>(value));
        }
    }
    const FieldText field = encodeFieldText(fromCp1252(bytes), kField);
    EXPECT_TRUE(field.ok()) << field.problem.toStdString();
    EXPECT_EQ(field.bytes, bytes);
    EXPECT_TRUE(encodeFieldText({}, kField).ok());
}

}  // namespace
}  // namespace toolkr
