/*
 * Exercises Link over a pseudo-terminal through the LinkOnPty fixture, with the test playing the
 * printer on the master side. It covers the line settings the peer sees, the per-speed interval
 * timeout, and how ReadResponse assembles deliveries into the shared response buffer. It also
 * covers purging, exclusive locking, and behaviour with no port, with a missing device and with a
 * hung-up line. Waits run on the fixture's ManualClock, so the elapsed times read through tickMs
 * are exact.
 */
#include "link/LinkFixture.h"

namespace toolkr::testing {
namespace {

// Opening and closing each time shows that one Link can reopen its port at a new speed.
TEST_F(LinkOnPty, ConfiguresTheLineAsThePeerSeesIt) {
    for (int speed : {9600, 19200, 38400, 57600, 115200, 230400}) {
        open(speed);
        EXPECT_EQ(pty.lineSpeed(), speed);
        EXPECT_TRUE(pty.rawEightNoParity());
        link.ClosePort();
    }
}

// The table does not grow with speed: 38400 and 57600 get 25 ms, 115200 gets 120 and 230400 gets
// 80. 14400, which is not among the opening speeds, gets 120.
TEST(IntervalTimeout, FollowsTheSpeedTable) {
    const std::pair<int, int> cases[] = {{1200, 50},  {9600, 50},    {19200, 50},  {38400, 25},
                                         {57600, 25}, {115200, 120}, {230400, 80}, {14400, 120}};
    for (auto [speed, ms] : cases) {
        EXPECT_EQ(Link::IntervalTimeoutMs(speed), ms) << speed;
    }
}

// A short wait on a silent line lasts exactly 100 ms on the clock and returns 0. It overwrites the
// 0x55 fill with six '9' characters and zeros through byte 1000.
TEST_F(LinkOnPty, ShortWaitOnASilentLineTimesOutWithNines) {
    open();
    auto& response = link.response();
    response.fill(0x55);
    const std::int64_t start = clock.tickMs();
    EXPECT_EQ(link.ReadResponse(WaitShort), 0);
    EXPECT_EQ(clock.tickMs() - start, 100);
    EXPECT_EQ(std::string(response.begin(), response.begin() + 6), "999999");
    EXPECT_TRUE(
        std::all_of(response.begin() + 6, response.begin() + 1000, [](auto b) { return b == 0; }));
}

// The link keeps a copy of the last frame sent. The 12-byte answer, 0x06 then eleven digits, comes
// back with its length and a zero right after it.
TEST_F(LinkOnPty, AnswerIsDeliveredWholeWithZerosAfterIt) {
    open();
    const std::uint8_t frame[] = {28, 'R', 200, '0', '8', '2', 188};
    link.SendFrame(frame, sizeof frame);
    EXPECT_EQ(pty.read(500), std::vector<std::uint8_t>(frame, frame + sizeof frame));
    pty.write(
        std::string("\x06"
                    "00000010060",
                    12));
    EXPECT_EQ(link.ReadResponse(WaitDefault), 12);
    EXPECT_EQ(link.response()[12], 0);
    EXPECT_EQ(link.lastFrame(), std::vector<std::uint8_t>(frame, frame + sizeof frame));
}

// At 9600 a 200 ms gap is four times the interval, so the two writes become two deliveries, each
// returned by its own call.
TEST_F(LinkOnPty, GapLongerThanTheIntervalSplitsTheAnswer) {
    open(9600);  // 50 ms interval
    pty.write(std::string("first"));
    clock.sleepMs(200);
    pty.write(std::string("second"));
    ASSERT_EQ(link.ReadResponse(WaitDefault), 5);
    EXPECT_EQ(std::string(link.response().begin(), link.response().begin() + 5), "first");
    ASSERT_EQ(link.ReadResponse(WaitDefault), 6);
    EXPECT_EQ(std::string(link.response().begin(), link.response().begin() + 6), "second");
}

// Each 7-byte piece is followed by 120 ms of silence, more than twice the 50 ms interval, so each
// is a delivery of its own.
TEST_F(LinkOnPty, SlowConsumerLosesNoDelivery) {
    open(9600);
    for (int i = 0; i < 5; ++i) {
        pty.write(std::string(1, static_cast<char>('a' + i)) + "-piece");
        clock.sleepMs(120);
    }
    // Nothing was taken while the five answers came in; all of them wait in order.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(link.ReadResponse(WaitShort), 7) << i;
        EXPECT_EQ(link.response()[0], 'a' + i);
    }
    EXPECT_EQ(link.ReadResponse(WaitShort), 0);
}

// The third argument only tests the opening: it returns 0 but leaves the port closed and unlocked,
// so a read gets nothing.
TEST_F(LinkOnPty, TestOnlyOpeningLeavesNothingOpen) {
    EXPECT_EQ(link.OpenPort(pty.slavePath(), 9600, true), 0);
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(pty.slaveLockedByOthers());
    EXPECT_EQ(link.ReadResponse(WaitShort), 0);
}

// While open, the slave shows as locked to other openers; closing releases it.
TEST_F(LinkOnPty, OpenPortHoldsTheLineExclusively) {
    open();
    EXPECT_TRUE(pty.slaveLockedByOthers());
    link.ClosePort();
    EXPECT_FALSE(pty.slaveLockedByOthers());
}

// After 150 ms of silence the stale bytes are a finished delivery. PurgePort returns 1 and
// discards it.
TEST_F(LinkOnPty, PurgeDropsAnswersNobodyTook) {
    open();
    pty.write(std::string("stale"));
    clock.sleepMs(150);
    EXPECT_EQ(link.PurgePort(), 1);
    EXPECT_EQ(link.ReadResponse(WaitShort), 0);
}

// An answer that came after its exchange ended is not taken for the answer to the next frame.
TEST_F(LinkOnPty, SendingDropsAnswersLeftFromAnEarlierExchange) {
    open();
    pty.write(std::string("late"));
    clock.sleepMs(150);
    const std::uint8_t frame[] = {29, 6};
    link.SendFrame(frame, sizeof frame);
    EXPECT_EQ(pty.read(500), std::vector<std::uint8_t>(frame, frame + sizeof frame));
    pty.write(std::string("fresh"));
    ASSERT_EQ(link.ReadResponse(WaitDefault), 5);
    EXPECT_EQ(std::string(link.response().begin(), link.response().begin() + 5), "fresh");
}

// A pseudo-terminal has no modem lines, yet ReadCts reports 1.
TEST_F(LinkOnPty, PseudoTerminalReadsAsCtsOn) {
    open();
    EXPECT_EQ(link.ReadCts(), 1);
    EXPECT_FALSE(link.hasModemLines());
}

// With no port open, sending records no frame and reading returns 0 and leaves the buffer
// untouched. ReadCts and PurgePort both return 0.
TEST(LinkWithoutPort, OperationsAreHarmless) {
    PortMap map;
    DevicePortOpener opener(map);
    RecordingMessages messages;
    Link link(opener, systemClock(), messages);
    const std::uint8_t frame[] = {29, 6};
    link.SendFrame(frame, 2);
    EXPECT_TRUE(link.lastFrame().empty());
    link.response().fill(7);
    EXPECT_EQ(link.ReadResponse(WaitNone), 0);
    EXPECT_EQ(link.response()[0], 7);
    EXPECT_EQ(link.ReadCts(), 0);
    EXPECT_EQ(link.PurgePort(), 0);
}

// The name COM7 is resolved through the PortMap entry for 7; the failed open returns 1 and its
// error names the device path it tried.
TEST(LinkOpenFailure, NamesTheMissingDevice) {
    PortMap map;
    map.setPath(7, "/dev/does-not-exist-kr");
    DevicePortOpener opener(map);
    RecordingMessages messages;
    Link link(opener, systemClock(), messages);
    EXPECT_EQ(link.OpenPort("COM7", 9600), 1);
    EXPECT_NE(link.lastOpenError().find("/dev/does-not-exist-kr"), std::string::npos);
    EXPECT_FALSE(link.isOpen());
}

// A hang-up sets lineFailed and fills the buffer with the same "999999" as a timeout, without
// moving the clock.
TEST_F(LinkOnPty, VanishedLineEndsWaitsAtOnce) {
    open();
    pty.hangUp();
    const std::int64_t start = clock.tickMs();
    EXPECT_EQ(link.ReadResponse(WaitDefault), 0);
    EXPECT_EQ(clock.tickMs(), start);  // the failure ended the wait, not its 6000 ms
    EXPECT_TRUE(link.lineFailed());
    EXPECT_EQ(std::string(link.response().begin(), link.response().begin() + 6), "999999");
}

}  // namespace
}  // namespace toolkr::testing
