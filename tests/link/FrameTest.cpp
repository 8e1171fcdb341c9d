/*
 * Checks the Frame builder against exact byte sequences and against inputs it must refuse. Each
 * case starts a frame with an introducer factory (fs, gs or esc), chains field appenders, then
 * checks ok() and bytes(). Refused frames must still report a non-empty error(). The size limit is
 * taken from kRequestSize in the link header.
 */
#include "link/Frame.h"
#include "link/Link.h"

#include <gtest/gtest.h>

namespace toolkr {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Frame, FamiliesByteForByte) {
    struct Case {
        const char* what;
        Frame frame;
        Bytes expected;
    };
    // Only fs frames end with a checksum, the XOR of every byte from the FS on: for register 082,
    // 0x1C^0x52^0xC8^0x30^0x38^0x32 = 0xBC = 188. The speed case shows that raw bytes go out but
    // stay out of the checksum. text pads with spaces to its width, number pads with leading
    // zeros, and endedText closes with 255.
    const Case cases[] = {
        {"register 082", Frame::fs('R', 200).digits("082", 3), {28, 'R', 200, '0', '8', '2', 188}},
        {"X reading", Frame::fs('F', 235).byte('0'), {28, 'F', 235, '0', 28 ^ 'F' ^ 235 ^ '0'}},
        {"speed 230400",
         Frame::fs('C', 213).byte('3').raw("0000"),
         {28, 'C', 213, '3', '0', '0', '0', '0', 28 ^ 'C' ^ 213 ^ '3'}},
        {"status", Frame::gs(6), {29, 6}},
        {"esc", Frame::esc('p').byte(0), {27, 'p', 0}},
        {"padded number",
         Frame::fs('X', 1).number(42, 4),
         {28, 'X', 1, '0', '0', '4', '2', 28 ^ 'X' ^ 1 ^ '0' ^ '0' ^ '4' ^ '2'}},
        {"padded text", Frame::esc('t').text("AB", 4), {27, 't', 'A', 'B', ' ', ' '}},
        {"ended text", Frame::esc('t').endedText("Oi"), {27, 't', 'O', 'i', 255}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.frame.ok()) << c.what << ": " << c.frame.error();
        EXPECT_EQ(c.frame.bytes(), c.expected) << c.what;
    }
}

TEST(Frame, RefusesWhatDoesNotFit) {
    struct Case {
        const char* what;
        Frame frame;
    };
    // Each case must fail: a width is exceeded, a digit field holds a letter, or a text carries
    // 255, the byte that ends a text.
    const Case cases[] = {
        {"text longer than its field", Frame::esc('t').text("ABCDE", 4)},
        {"number wider than its field", Frame::fs('X', 1).number(12345, 4)},
        {"letters in a digit field", Frame::fs('R', 200).digits("0A2", 3)},
        {"end byte inside an ended text", Frame::fs('F', 200).endedText("Jo\xFFo")},
        {"end byte inside a padded text", Frame::esc('t').text("A\xFF", 4)},
        {"frame beyond the request buffer",
         Frame::fs('X', 1).endedText(std::string(kRequestSize, 'x'))},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(c.frame.ok()) << c.what;
        EXPECT_FALSE(c.frame.error().empty()) << c.what;
    }
    // The largest frame that fits: 3 header bytes + text + end byte + checksum = 1024.
    EXPECT_TRUE(Frame::fs('X', 1).endedText(std::string(kRequestSize - 5, 'x')).ok());
    // One text byte more makes the frame kRequestSize + 1 bytes, and it is refused, so the limit
    // includes the frame's last byte.
    EXPECT_FALSE(Frame::fs('X', 1).endedText(std::string(kRequestSize - 4, 'x')).ok());
}

}  // namespace
}  // namespace toolkr
