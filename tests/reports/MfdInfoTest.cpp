/*
 * Tests the MFD labels: occupation from register 103, capacity from 104, and the two pointers from
 * 105 and 106. The pure formatters are fed raw register strings, including malformed ones, which
 * must give dashed placeholders. ReadMfdLabels and ReadMfdPointers are then checked over a link
 * turn for the register reads they send and for their fallback when the printer does not answer.
 */
#include "ReportFixture.h"

#include "link/LinkTurn.h"
#include "reports/MfdInfo.h"

namespace toolkr::testing {
namespace {

// The first five characters are the free share in hundredths of a percent, and the text shows the
// used share with a decimal comma. For example, "08766" is 87.66 % free, so it shows 12,34%.
// Values of 10000 or more show 0,00%, and a sign or a space makes the value unusable.
TEST(MfdLabelTexts, OccupationIsTheUsedShareInBrazilianFormat) {
    const struct {
        std::string register103;
        const char* text;
    } cases[] = {
        {"08766", "12,34%"},
        {"12000", "0,00%"},  // more than 100 % free counts as 100 %
        {"10000", "0,00%"},
        {"00000", "100,00%"},
        {"09999", "0,01%"},
        {"00001", "99,99%"},
        {"99999", "0,00%"},
        {"05000xyz", "50,00%"},  // only the first 5 characters count
        // Anything but 5 digits, a silent printer's "9" included, is not a share.
        {"9", "--,--%"},
        {"", "--,--%"},
        {"0876", "--,--%"},
        {"08 66", "--,--%"},
        {"-8766", "--,--%"},
        {"+8766", "--,--%"},
        {"\xFF\x01garbage", "--,--%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MfdOccupationText(c.register103), QString::fromLatin1(c.text)) << c.register103;
    }
}

// Eight hex digits, upper or lower case, give a byte count; 0x10001 is added before dividing by
// 1048576 and dropping the remainder. For example, 0x00FF0000 is 16711680, plus 65537 gives
// 16777217, which shows as 16MB. Characters after the eighth are ignored, and a prefix or a space
// rejects the value.
TEST(MfdLabelTexts, CapacityRoundsUpFromOneByteShortOfAMegabyte) {
    const struct {
        std::string register104;
        const char* text;
    } cases[] =
        {
            {"00FF0000", "16MB"},   {"00000000", "0MB"},
            {"000FFFFF", "1MB"},  // 0xFFFFF + 0x10001 is just past 1 MB
            {"000EFFFE", "0MB"},  // ... and 0xEFFFE + 0x10001 just short of it
            {"000EFFFF", "1MB"},    {"08000000", "128MB"},
            {"ffffffff", "4096MB"},  // the largest size does not overflow
            {"FFFFFFFF", "4096MB"}, {"00FF0000trailing", "16MB"},
            {"9", "---MB"},         {"", "---MB"},
            {"00FG0000", "---MB"},  {"0x100000", "---MB"},
            {" 0FF0000", "---MB"},
        };
    for (const auto& c : cases) {
        EXPECT_EQ(MfdCapacityText(c.register104), QString::fromLatin1(c.text)) << c.register104;
    }
}

// Values shorter than eight characters, a lone "9" included, show eight dashes before the 'H'.
TEST(MfdLabelTexts, PointersAreTheirFirstEightCharacters) {
    const struct {
        std::string value;
        const char* text;
    } cases[] = {
        {"0000ABCD", "0000ABCDH"},
        {"0000ABCD99", "0000ABCDH"},
        {"9", "--------H"},
        {"", "--------H"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MfdPointerText(c.value), QString::fromLatin1(c.text)) << c.value;
    }
}

using MfdLabelReads = ReportLinkTest;

// One turn serves both reads. ReadMfdLabels reads registers 103 to 106 in order, while
// ReadMfdPointers reads only 105 and 106 and leaves occupation and capacity empty.
TEST_F(MfdLabelReads, AllFourRegistersOrOnlyThePointers) {
    connect();
    auto turn = link.tryTurn();
    ASSERT_TRUE(turn);

    const MfdLabels all = ReadMfdLabels(*turn);
    EXPECT_EQ(all.occupation, QStringLiteral("12,34%"));
    EXPECT_EQ(all.capacity, QStringLiteral("16MB"));
    EXPECT_EQ(all.lowPointer, QStringLiteral("0000ABCDH"));
    EXPECT_EQ(all.highPointer, QStringLiteral("00012345H"));
    EXPECT_TRUE(all.understood);

    const MfdLabels pointers = ReadMfdPointers(*turn);
    EXPECT_FALSE(pointers.occupation);
    EXPECT_FALSE(pointers.capacity);
    EXPECT_EQ(pointers.lowPointer, QStringLiteral("0000ABCDH"));
    EXPECT_TRUE(pointers.understood);

    const std::vector<Bytes> expected = {
        fsFrame('R', 200, "103"), fsFrame('R', 200, "104"), fsFrame('R', 200, "105"),
        fsFrame('R', 200, "106"), fsFrame('R', 200, "105"), fsFrame('R', 200, "106"),
    };
    EXPECT_EQ(commands(), expected);
}

// With no registers to answer, every label falls back to its dashed text and understood is false.
TEST_F(MfdLabelReads, SilentPrinterGivesUnknownLabels) {
    printer.registers.clear();
    connect();
    auto turn = link.tryTurn();
    ASSERT_TRUE(turn);
    const MfdLabels labels = ReadMfdLabels(*turn);
    EXPECT_EQ(labels.occupation, QStringLiteral("--,--%"));
    EXPECT_EQ(labels.capacity, QStringLiteral("---MB"));
    EXPECT_EQ(labels.lowPointer, QStringLiteral("--------H"));
    EXPECT_FALSE(labels.understood);
}

}  // namespace
}  // namespace toolkr::testing
