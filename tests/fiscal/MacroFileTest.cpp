/*
 * Unit tests of the MacroFile text format. They cover the header's model tag line and optional
 * decimals line, the encoding of one frame per line with bracketed byte codes, and decoding,
 * including hand-written or damaged lines. They also cover the ":FIM:" end mark and the shifting
 * of a numeric field between decimal counts. fsFrame builds FS frames with their checksum byte so
 * the round trips can be checked against whole frames.
 */
#include "fiscal/MacroFile.h"

#include "link/Frame.h"
#include "link/PrinterState.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkr {
namespace {

using MacroFile::Bytes;

// Turns text into bytes one character each.
Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Layout: FS, the command letter, the code byte, the body, and last the FrameChecksum of all the
// bytes before it.
Bytes fsFrame(char letter, std::uint8_t code, std::string_view body) {
    Bytes frame = {kFs, static_cast<std::uint8_t>(letter), code};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

TEST(MacroFileHeader, TagFollowsTheModelFamily) {
    const struct {
        int model;
        std::string line;
    } cases[] = {
        {ModelKR11, ":KR-11     \r\n"},    {ModelKR2400, ":KR-11     \r\n"},
        {ModelKR11Usb, ":KR-11     \r\n"}, {ModelKR35L, ":KR-35     \r\n"},
        {ModelKR35M, ":KR-35     \r\n"},   {ModelOrbe2, ":KR-35     \r\n"},
    };
    // KR-11, KR-2400 and KR-11 USB share the KR-11 tag, while KR-35 L, KR-35 M and Orbe2 share
    // KR-35. Every tag line is exactly kTagLineLength long.
    for (const auto& c : cases) {
        EXPECT_EQ(MacroFile::ModelTagLine(c.model), c.line) << c.model;
        EXPECT_EQ(MacroFile::ModelTagLine(c.model).size(), MacroFile::kTagLineLength);
    }
}

TEST(MacroFileHeader, AcceptsOnlyTheFourTags) {
    for (const char* tag : {":KR-11     \r\n", ":KR-35     ", ":KR-2400   \r\n", ":KR-35 L/H "}) {
        EXPECT_TRUE(MacroFile::IsKnownTag(tag)) << tag;
    }
    // Matching is exact: an empty tag, a short tag, different spacing, a missing colon or lower
    // case are all rejected.
    for (const char* tag : {"", ":KR-11", ":KR-35M    ", "KR-11      ", ":kr-11     "}) {
        EXPECT_FALSE(MacroFile::IsKnownTag(tag)) << tag;
    }
}

// DecimalsLine writes "QV:" followed by the quantity and price digits. ReadHeader returns both
// digits and a firstLine offset just past the two header lines.
TEST(MacroFileHeader, DecimalsLineOrTheDefaults) {
    const std::string withLine =
        MacroFile::ModelTagLine(ModelKR11) + MacroFile::DecimalsLine('2', '3') + "[FS]F[235]0\r\n";
    EXPECT_EQ(MacroFile::DecimalsLine('2', '3'), "QV:23\r\n");
    const auto header = MacroFile::ReadHeader(withLine);
    EXPECT_EQ(header.quantityDecimals, '2');
    EXPECT_EQ(header.priceDecimals, '3');
    EXPECT_EQ(withLine.substr(header.firstLine), "[FS]F[235]0\r\n");

    // With no complete QV line, whether it is absent, the file ends, or the file is cut at "QV",
    // the defaults are quantity '3' and price '2', and firstLine sits just past the tag.
    for (const std::string& file :
         {std::string(":KR-11     \r\n[FS]F[235]0\r\n"), std::string(":KR-35     \r\n"),
          std::string(":KR-35     \r\nQV")}) {
        const auto plain = MacroFile::ReadHeader(file);
        EXPECT_EQ(plain.quantityDecimals, '3');
        EXPECT_EQ(plain.priceDecimals, '2');
        EXPECT_EQ(plain.firstLine, MacroFile::kTagLineLength);
    }
}

TEST(MacroFileLine, EncodesAndDecodesBackTheSameFrame) {
    const struct {
        const char* name;
        Bytes frame;
        std::string line;
    } cases[] = {
        {"X reading", fsFrame('F', 235, "0"), "[FS]F[235]0\r\n"},
        {"CR LF inside a text", fsFrame('F', 201, std::string("AB\r\nC\xFF", 6)),
         "[FS]F[201]AB[CR][LF]C[255]\r\n"},
        {"FS inside a text",
         fsFrame('C', 7,
                 std::string("a\x1C"
                             "b",
                             3)),
         "[FS]C[007]a[FS]b\r\n"},
        {"ESC frame", Bytes{kEsc, 215, 'x', kEsc, 10}, "[ESC][215]x\x1B[LF]\r\n"},
        {"other frame", bytes("ABC"), "ABC\r\n"},
        {"text with brackets", fsFrame('F', 201, "[x] [999] [FIM"), "[FS]F[201][x] [999] [FIM\r\n"},
    };
    // FS and ESC become [FS] and [ESC], code bytes become three-digit decimals, and CR, LF and
    // 0xFF in a body become [CR], [LF] and [255]. Brackets in the text are written as they are.
    // Decoding stops right after the line's CR LF, leaving pos at the end mark.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = MacroFile::EncodeFrameLine(c.frame);
        EXPECT_EQ(line, c.line);
        const std::string file = line + std::string(MacroFile::kEndMark);
        std::size_t pos = 0;
        EXPECT_EQ(MacroFile::DecodeFrameLine(file, pos), c.frame);
        EXPECT_EQ(pos, line.size());
        EXPECT_TRUE(MacroFile::AtEndMark(file, pos));
    }
}

TEST(MacroFileLine, DecodesHandWrittenAndDamagedLines) {
    const struct {
        std::string line;
        Bytes frame;
    } cases[] = {
        // Characters above "255" after "[" keep the "[" as it is.
        {"[300]A", bytes("[300]A")},
        {"[9zz", bytes("[9zz")},
        {"[065]", bytes("A")},
        {"[255][000]", Bytes{255, 0}},
        // A code cut off by the end of the line is text, and the line ends at its CR.
        {"ab[06\r\nzz", bytes("ab[06")},
        {"[", bytes("[")},
        {"no line end", bytes("no line end")},
    };
    // A bracket followed by a number above 255, by non-digits or by too few digits stays literal
    // text. "[065]" decodes to 'A'. A line without CR LF decodes to its text.
    for (const auto& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(MacroFile::DecodeFrameLine(c.line, pos), c.frame) << c.line;
    }
}

// pos advances past each line, so repeated calls return successive frames, and AtEndMark is true
// only once pos reaches ":FIM:".
TEST(MacroFileLine, ReadsConsecutiveLinesUpToTheEndMark) {
    const std::string file = "[FS]F[235]0\r\n[ESC][001]\r\n:FIM:";
    std::size_t pos = 0;
    EXPECT_EQ(MacroFile::DecodeFrameLine(file, pos), fsFrame('F', 235, "0"));
    EXPECT_FALSE(MacroFile::AtEndMark(file, pos));
    EXPECT_EQ(MacroFile::DecodeFrameLine(file, pos), (Bytes{kEsc, 1}));
    EXPECT_TRUE(MacroFile::AtEndMark(file, pos));
}

// The field moves by the difference in decimals and keeps its width, filling with zeros. For
// example, "00012345" from 3 to 1 decimals moves two places right and gives "00000123". Equal
// counts leave the field unchanged.
TEST(MacroFileDecimals, ShiftsTheFieldByTheDecimalsDifference) {
    const struct {
        std::string field;
        int recorded;
        int current;
        std::string shifted;
    } cases[] = {
        {"0001000", 3, 2, "0000100"},  // one unit recorded with 3 decimals, played with 2
        {"0000100", 2, 3, "0001000"},   {"1234567", 3, 2, "0123456"},  // the last digit is lost
        {"1234567", 2, 3, "2345670"},                                  // the first digit is lost
        {"00000250", 2, 2, "00000250"}, {"00012345", 3, 1, "00000123"},
    };
    for (const auto& c : cases) {
        Bytes field = bytes(c.field);
        MacroFile::ShiftDecimals(field.data(), field.size(), c.recorded, c.current);
        EXPECT_EQ(std::string(field.begin(), field.end()), c.shifted) << c.field;
    }
}

}  // namespace
}  // namespace toolkr
