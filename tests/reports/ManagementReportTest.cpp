/*
 * Tests the management report commands against the printer link. Opening takes a two-digit index
 * and an optional COO out-parameter, and closing takes no text. Printing sends text in FS 'F' 231
 * frames, each carrying a three-byte prefix, at most kManagementTextLimit bytes of text, and an
 * 0xFF end byte. The tests compare the exact frames sent, count the errors in messages, and check
 * how long text is split across frames.
 */
#include "ReportFixture.h"

#include "link/ManagementReportCommands.h"

namespace toolkr::testing {
namespace {

using ManagementReport = ReportLinkTest;

// The text a FS 'F' 231 frame carries, between its 3 prefix bytes and its end byte.
std::string textOf(const ScriptedPeer::Bytes& frame) {
    // Skips six bytes (the three frame head bytes and the three prefix bytes) and drops the last
    // two (the 0xFF end byte and the byte that follows it).
    return std::string(frame.begin() + 6, frame.end() - 2);
}

// The index "7" is sent padded to "07". The COO out-parameter receives the printer's "000123", and
// passing no pointer is allowed.
TEST_F(ManagementReport, OpenGivesTheCooAndCloseEnds) {
    connect();
    std::string coo = "unset";
    EXPECT_TRUE(CmdKR11::OpenManagementReport(link, "01", &coo));
    EXPECT_EQ(coo, "000123");
    EXPECT_TRUE(CmdKR11::OpenManagementReport(link, "7"));  // no destination wanted
    EXPECT_TRUE(CmdKR11::CloseManagementReport(link));
    const std::vector<Bytes> expected = {fsFrame('F', 230, "01"), fsFrame('F', 230, "07"),
                                         fsFrame('F', 232, "")};
    EXPECT_EQ(commands(), expected);
    EXPECT_TRUE(messages.errors().isEmpty());
}

// A refused opening leaves the COO untouched, and each refusal adds one error. An index of the
// wrong length or with a non-digit adds an error without any frame, so the command count stays at
// 2 while the errors reach 4.
TEST_F(ManagementReport, RefusalsAreShownAndLeaveTheCooAlone) {
    printer.refusals = {{230, "089"}, {232, "001"}};
    connect();
    std::string coo = "unset";
    EXPECT_FALSE(CmdKR11::OpenManagementReport(link, "01", &coo));
    EXPECT_EQ(coo, "unset");
    EXPECT_FALSE(CmdKR11::CloseManagementReport(link));
    EXPECT_EQ(messages.errors().size(), 2);
    // An index that is no two-digit number is refused before anything is sent.
    EXPECT_FALSE(CmdKR11::OpenManagementReport(link, "123"));
    EXPECT_FALSE(CmdKR11::OpenManagementReport(link, "a1"));
    EXPECT_EQ(commands().size(), 2u);
    EXPECT_EQ(messages.errors().size(), 4);
}

// Bitmap '0' gives a prefix of three zero bytes; any other digit gives ESC 'B' followed by that
// digit. An empty text still sends one frame, carrying only the prefix and the end byte.
TEST_F(ManagementReport, TextFrameCarriesPrefixTextAndEndByte) {
    connect();
    EXPECT_TRUE(CmdKR11::PrintManagementText(link, "AB\nC", '0'));
    EXPECT_TRUE(CmdKR11::PrintManagementText(link, "X", '3'));
    // The text ends at a zero byte.
    EXPECT_TRUE(CmdKR11::PrintManagementText(link, std::string_view("cut\0here", 8), '0'));
    EXPECT_TRUE(CmdKR11::PrintManagementText(link, "", '0'));

    const std::vector<Bytes> expected = {
        fsFrame('F', 231, std::string("\0\0\0AB\nC\xFF", 8)),
        fsFrame('F', 231,
                "\x1B"
                "B3X\xFF"),
        fsFrame('F', 231, std::string("\0\0\0cut\xFF", 7)),
        fsFrame('F', 231, std::string("\0\0\0\xFF", 4)),
    };
    EXPECT_EQ(commands(), expected);
    // Three head bytes, three prefix bytes, four text bytes, the end byte and one more byte: 4 + 8
    // = 12.
    EXPECT_EQ(commands()[0].size(), 4u + 8u);  // text length plus 8
}

// kManagementTextLimit is 1016, and text is split at line ends when it can be. Each line is 48
// bytes (47 letters and a newline), so 21 lines (1008 bytes) fit, while 22 (1056) would not. The
// loop stops at 53 lines (2544 bytes), leaving 2544 - 2016 = 528 for the third frame. A text with
// no line end is cut at exactly 1016.
TEST_F(ManagementReport, LongTextGoesInSeveralFrames) {
    connect();
    std::string lines;
    while (lines.size() < 2500) {
        lines += std::string(47, static_cast<char>('a' + lines.size() % 26)) + '\n';
    }
    const std::string oneLongLine(2 * CmdKR11::kManagementTextLimit + 10, 'x');
    const std::string exactlyFull(CmdKR11::kManagementTextLimit, 'y');

    const struct {
        const char* name;
        std::string text;
        std::vector<std::size_t> pieces;  // bytes of text in each frame
    } cases[] = {
        {"lines", lines, {1008, 1008, lines.size() - 2016}},
        {"one long line", oneLongLine, {1016, 1016, 10}},
        {"exactly one frame", exactlyFull, {1016}},
    };
    for (const auto& c : cases) {
        const std::size_t before = commands().size();
        ASSERT_TRUE(CmdKR11::PrintManagementText(link, c.text, '5')) << c.name;
        const std::vector<Bytes> all = commands();
        const std::vector<Bytes> frames(all.begin() + static_cast<std::ptrdiff_t>(before),
                                        all.end());
        ASSERT_EQ(frames.size(), c.pieces.size()) << c.name;
        std::string joined;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_LE(frames[i].size(), kRequestSize) << c.name;
            EXPECT_EQ(textOf(frames[i]).size(), c.pieces[i]) << c.name << " frame " << i;
            // Only the first frame prints the bitmap.
            const Bytes prefix(frames[i].begin() + 3, frames[i].begin() + 6);
            const Bytes expectedPrefix = i == 0 ? Bytes{27, 'B', '5'} : Bytes{0, 0, 0};
            EXPECT_EQ(prefix, expectedPrefix) << c.name;
            joined += textOf(frames[i]);
        }
        EXPECT_EQ(joined, c.text) << c.name;
    }
}

// The first refused piece stops the text: a 3000-byte text that would need three frames sends one
// and shows one error.
TEST_F(ManagementReport, RefusedPieceEndsTheText) {
    printer.refusals = {{231, "040"}};
    connect();
    EXPECT_FALSE(CmdKR11::PrintManagementText(link, std::string(3000, 'z'), '0'));
    EXPECT_EQ(commands().size(), 1u);
    EXPECT_EQ(messages.errors().size(), 1);
}

}  // namespace
}  // namespace toolkr::testing
