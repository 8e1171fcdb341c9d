// The frame codec both ends of the line share: the checksum, and frames taken apart as the
// printer receives them.

#include "protocol/FrameCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a byte span into a std::string, so that parameters compare against string literals and
// print readably in failures.
std::string text(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// The XOR runs over every byte given, the FS introducer included. With length 0 it stays 0.
TEST(FrameChecksum, CoversTheIntroducer) {
    const std::uint8_t bytes[] = {28, 'R', 200, '0', '8', '2'};
    EXPECT_EQ(FrameChecksum(bytes, sizeof bytes), 188);
    EXPECT_EQ(FrameChecksum(bytes, 0), 0);
}

// A checksum byte is appended only when the frame starts with FS; GS, ESC and empty frames come
// back unchanged.
TEST(FrameChecksum, ClosesFsFramesOnly) {
    struct Case {
        const char* what;
        Bytes body;
        Bytes expected;
    };
    const Case cases[] = {
        {"register 082", {kFs, 'R', 200, '0', '8', '2'}, {kFs, 'R', 200, '0', '8', '2', 188}},
        {"status", {kGs, 6}, {kGs, 6}},
        {"esc", {kEsc, 'p', '1'}, {kEsc, 'p', '1'}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        Bytes frame = c.body;
        appendFrameChecksum(frame);
        EXPECT_EQ(frame, c.expected) << c.what;
    }
}

// Byte 0 is the introducer and byte 1 the command. Only FS frames have a code at byte 2 and a
// final checksum, so their parameters are the bytes in between. For ESC the parameters start at
// byte 2 and the code stays 0. A cut FS frame still splits, but it is marked not intact, and a
// closing 255 stays in the parameters.
TEST(SplitFrame, TakesEachFamilyApart) {
    const Bytes xReading = {kFs, 'F', 235, '0', kFs ^ 'F' ^ 235 ^ '0'};
    Bytes damaged = xReading;
    // Flipping bits of the checksum byte leaves the fields readable but must mark the frame as not
    // intact.
    damaged.back() ^= 0x5A;
    struct Case {
        const char* what;
        Bytes frame;
        std::uint8_t introducer;
        std::uint8_t command;
        std::uint8_t code;
        std::string params;
        bool intact;
    };
    const Case cases[] = {
        {"register 082", {kFs, 'R', 200, '0', '8', '2', 188}, kFs, 'R', 200, "082", true},
        {"X reading", xReading, kFs, 'F', 235, "0", true},
        {"wrong checksum", damaged, kFs, 'F', 235, "0", false},
        {"no parameters", {kFs, 'F', 232, kFs ^ 'F' ^ 232}, kFs, 'F', 232, "", true},
        {"no room for a checksum", {kFs, 'F', 235}, kFs, 'F', 235, "", false},
        {"cut after the letter", {kFs, 'F'}, kFs, 'F', 0, "", false},
        {"text ended by 255",
         {kFs, 'F', 231, 'O', 'i', kTextEnd, kFs ^ 'F' ^ 231 ^ 'O' ^ 'i' ^ kTextEnd},
         kFs,
         'F',
         231,
         "Oi\xFF",
         true},
        {"esc with parameters", {kEsc, 'p', '1', '2'}, kEsc, 'p', 0, "12", true},
        {"status", {kGs, 6}, kGs, 6, 0, "", true},
        {"lone introducer", {kGs}, kGs, 0, 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parts = splitFrame(c.frame);
        ASSERT_TRUE(parts.has_value());
        EXPECT_EQ(parts->introducer, c.introducer);
        EXPECT_EQ(parts->command, c.command);
        EXPECT_EQ(parts->code, c.code);
        EXPECT_EQ(text(parts->params), c.params);
        EXPECT_EQ(parts->intact, c.intact);
    }
}

// Input counts as a frame only when it begins with an introducer. Empty input, modem text, a
// leading zero before an FS, and a lone 255 all give no value.
TEST(SplitFrame, BytesWithoutAnIntroducerAreNoFrame) {
    for (const Bytes& noise : {Bytes{}, Bytes{'A', 'T', '\r'}, Bytes{0x00, kFs}, Bytes{0xFF}}) {
        EXPECT_FALSE(splitFrame(noise).has_value()) << text(noise);
    }
}

}  // namespace
}  // namespace toolkr
