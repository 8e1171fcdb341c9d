// The soak runs' writer stall: how its setting is read, and a stalling writer that passes
// every byte on and stops after every so many.

#include "reports/WriterStall.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolkr::testing {
namespace {

TEST(WriterStallTest, ReadsBytesAndMilliseconds) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> everyBytes;
        std::int64_t ms;
    };
    const std::vector<Case> cases = {
        {"8388608:3000", 8388608, 3000}, {"1:0", 1, 0},
        {"", std::nullopt, 0},           {"4096", std::nullopt, 0},
        {"0:100", std::nullopt, 0},      {"4096:-1", std::nullopt, 0},
        {"4096:x", std::nullopt, 0},     {"1:2:3", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto stall = parseWriterStall(QString::fromLatin1(c.text));
        ASSERT_EQ(stall.has_value(), c.everyBytes.has_value()) << c.text;
        if (stall) {
            EXPECT_EQ(stall->everyBytes, *c.everyBytes) << c.text;
            EXPECT_EQ(stall->ms, c.ms) << c.text;
        }
    }
}

class KeepingSink final : public ReadoutSink {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        kept.insert(kept.end(), bytes.begin(), bytes.end());
        return !failing;
    }
    std::vector<std::uint8_t> kept;
    bool failing = false;
};

TEST(WriterStallTest, StallsAfterEveryStretchAndPassesEverythingOn) {
    ManualClock clock(1000);
    KeepingSink inner;
    StallingSink sink(inner, {1000, 2000}, clock);
    std::vector<std::uint8_t> all;
    // Writes of 300 bytes: the 1000th byte comes in the 4th, the 2000th in the 7th.
    for (int write = 1; write <= 7; ++write) {
        const std::vector<std::uint8_t> bytes(300, static_cast<std::uint8_t>(write));
        all.insert(all.end(), bytes.begin(), bytes.end());
        ASSERT_TRUE(sink.write(bytes));
        EXPECT_EQ(clock.tickMs(), write < 4 ? 0 : write < 7 ? 2000 : 4000) << "write " << write;
    }
    EXPECT_EQ(inner.kept, all);
    inner.failing = true;
    EXPECT_FALSE(sink.write(std::vector<std::uint8_t>(1000, 0)));
    EXPECT_EQ(clock.tickMs(), 4000) << "a failed write does not wait";
}

}  // namespace
}  // namespace toolkr::testing
