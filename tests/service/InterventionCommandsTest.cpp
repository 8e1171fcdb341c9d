/*
 * Checks the CmdKR11 frames used for intervention: setting the printer clock, clearing the
 * configuration and setting the ECF number, plus the parser of the printer's date and time answer.
 * bytesOf, withChecksum and fsFrame build the expected frames: the FS byte, a letter, a command
 * code, the parameter characters and a one-byte checksum. The last two tests run against the
 * simulated printer fixture, so they also check the frames as the printer received them and how
 * SetPrinterClock treats a refusal.
 */
#include "ServiceFixture.h"

#include "link/Frame.h"
#include "service/InterventionCommands.h"

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each value is narrowed to one byte.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes bytes;
    for (const int value : values) {
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// The checksum covers every byte already in the frame and is appended as one byte.
Bytes withChecksum(Bytes frame) {
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

// For example, letter 'M', code 200 and 14 digits give 3 + 14 + 1 = 18 bytes, the size checked
// below.
Bytes fsFrame(char letter, std::uint8_t code, const std::string& params) {
    Bytes frame{kFs, static_cast<std::uint8_t>(letter), code};
    frame.insert(frame.end(), params.begin(), params.end());
    return withChecksum(frame);
}

// The clock goes back one hour across every boundary a calendar has.
TEST(SetPrinterClockFrame, SendsThePcTimeOrOneHourEarlier) {
    const struct {
        QDateTime pc;
        bool oneHourBack;
        const char* sent;
    } cases[] = {
        {QDateTime(QDate(2025, 1, 1), QTime(0, 30, 0)), true, "31122024233000"},
        {QDateTime(QDate(2025, 1, 1), QTime(0, 30, 0)), false, "01012025003000"},
        {QDateTime(QDate(2024, 3, 1), QTime(0, 5, 9)), true, "29022024230509"},
        {QDateTime(QDate(2025, 5, 1), QTime(0, 59, 59)), true, "30042025235959"},
        {QDateTime(QDate(2025, 5, 1), QTime(1, 0, 0)), true, "01052025000000"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)), false, "31122025235958"},
    };
    for (const auto& c : cases) {
        const Frame frame = CmdKR11::setPrinterClockFrame(c.pc, c.oneHourBack);
        ASSERT_TRUE(frame.ok()) << frame.error();
        EXPECT_EQ(frame.bytes(), fsFrame('M', 200, c.sent)) << c.sent;
        EXPECT_EQ(frame.size(), 18u);
    }
    // Also pins the checksum byte of the first case directly, rather than only through
    // FrameChecksum.
    EXPECT_EQ(CmdKR11::setPrinterClockFrame(cases[0].pc, true).bytes().back(), 158);
}

// An eight-character mask is cut to six, and a six-character mask gives 3 + 6 + 1 = 10 bytes.
TEST(ClearConfigurationFrame, SendsTheFirstSixCharactersOfTheMask) {
    EXPECT_EQ(CmdKR11::clearConfigurationFrame("XXZXXZ").bytes(),
              bytesOf({28, 77, 201, 88, 88, 90, 88, 88, 90, 152}));
    EXPECT_EQ(CmdKR11::clearConfigurationFrame("ZZZZZZXX").bytes(), fsFrame('M', 201, "ZZZZZZ"));
    EXPECT_EQ(CmdKR11::clearConfigurationFrame("ZZZZZZ").size(), 10u);
}

TEST(PrinterDateTimeAnswer, ReadsFourteenDigitsFromByteFiveAndNothingElse) {
    const auto answer = [](const std::string& text) {
        // Five leading bytes come before the digits, which are read from index 5.
        Bytes bytes{6, '0', '0', '0', '0'};
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    };
    const Bytes good = answer("31122024233059");
    const auto time = CmdKR11::parsePrinterDateTime(good.data(), static_cast<int>(good.size()));
    ASSERT_TRUE(time);
    // "31122024233059" is read as day 31, month 12, year 2024, 23:30:59, with milliseconds always
    // 0.
    EXPECT_EQ(std::tie(time->day, time->month, time->year, time->hour, time->minute, time->second,
                       time->millisecond),
              std::make_tuple(31, 12, 2024, 23, 30, 59, 0));

    // Every case here must return nothing: a digit missing, a letter, a count that stops before
    // the last digit (19 bytes are needed), a short filler and an empty buffer.
    const struct {
        const char* name;
        Bytes bytes;
        int count;
    } refused[] = {
        {"short", answer("3112202423305"), 18},
        {"lettered", answer("3112202A233059"), 19},
        {"count below the text", good, 18},
        {"time-out filler only", answer("999999"), 11},
        {"nothing", {}, 0},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(CmdKR11::parsePrinterDateTime(c.bytes.data(), c.count)) << c.name;
    }
}

class InterventionFrames : public ServiceSimTest {};

// MIT mode is switched on for the ECF number. "7" goes out padded as "007", and register 107 ends
// up holding it.
TEST_F(InterventionFrames, ClockReadAndEcfNumberGoOutAsThePrinterExpects) {
    rig.printer.setMitMode(true);
    ASSERT_TRUE(CmdKR11::ReadPrinterDateTime(link));
    EXPECT_TRUE(CmdKR11::SetEcfNumber(link, "001"));
    EXPECT_TRUE(CmdKR11::SetEcfNumber(link, "7"));
    const auto frames = rig.printer.receivedFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], bytesOf({28, 82, 200, 48, 54, 54, 182}));
    EXPECT_EQ(frames[1], bytesOf({28, 77, 203, 48, 48, 49, 171}));
    EXPECT_EQ(frames[2], fsFrame('M', 203, "007"));
    EXPECT_EQ(rig.printer.registerText(107), "007");
}

// The printer always refuses the clock frame with 149. With the last argument false the call still
// returns true and records no error. With it true the call returns false and records one error.
TEST_F(InterventionFrames, ChecklessClockSettingIsTrueWhateverTheAnswer) {
    rig.printer.failAlways(sim::CommandKey::fs('M', 200), 149);
    EXPECT_TRUE(CmdKR11::SetPrinterClock(link, false, false));
    EXPECT_TRUE(rig.messages.errors().isEmpty());
    EXPECT_FALSE(CmdKR11::SetPrinterClock(link, false, true));
    EXPECT_EQ(rig.messages.errors().size(), 1);
}

}  // namespace
}  // namespace toolkr::testing
