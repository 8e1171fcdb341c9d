/*
 * Checks the Windows-1252 conversions as an exact one-to-one mapping between the 256 bytes and 256
 * characters. fromCp1252 decodes any byte, and toCp1252 returns an empty optional for a character
 * outside the page. firstUnencodable finds nothing in decoded text.
 */
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace toolkr::testing {
namespace {

std::string everyByte() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

TEST(Cp1252, EveryByteSurvivesDecodingAndEncoding) {
    const std::string bytes = everyByte();
    const QString text = fromCp1252(bytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), bytes);
    EXPECT_EQ(firstUnencodable(text), std::nullopt);
}

// Walks every 16-bit code unit, lone surrogates included: exactly 256 encode, each to one byte
// that decodes back to the same character.
TEST(Cp1252, EveryAcceptedCharacterSurvivesEncodingAndDecoding) {
    int accepted = 0;
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const QString character(QChar(static_cast<char16_t>(unit)));
        const auto bytes = toCp1252(character);
        if (!bytes) {
            continue;
        }
        ++accepted;
        ASSERT_EQ(bytes->size(), 1u) << std::hex << unit;
        EXPECT_EQ(fromCp1252(*bytes), character) << std::hex << unit;
    }
    EXPECT_EQ(accepted, 256);  // one character for each byte, and no other
}

// The five bytes the page leaves unassigned map to the C1 control of the same number. The other
// bytes from 0x80 to 0x9F map to printable characters such as € and Š.
TEST(Cp1252, BytesOfTheUpperControlRange) {
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x80, u'€'},   {0x81, 0x0081}, {0x8A, u'Š'},   {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x93, u'“'},   {0x9D, 0x009D}, {0x9F, u'Ÿ'},   {0xA0, 0x00A0},
        {0xC7, u'Ç'},   {0xE3, u'ã'},   {0x7F, 0x007F}, {0x41, u'A'},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(fromCp1252(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(toCp1252(QString(QChar(c.character))), byte) << int(c.byte);
    }
}

}  // namespace
}  // namespace toolkr::testing
