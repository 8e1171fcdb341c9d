/*
 * Tests ThreadMacroPlay, which replays the frames recorded in a macro file on a Session connected
 * to a simulated printer. Each test builds the file from the tag line, encoded frame lines and
 * sometimes a ":FIM:" line. It plays the file and then checks the frames the simulator received,
 * the messages shown and what the two hooks recorded. The shared HookedClock lets a test act from
 * inside the player's sleeps. The tests treat a 50 ms sleep as the pause between status polls and
 * a 1000 ms sleep as the wait after a 140 refusal, and they call requestStop there.
 */
#include "fiscal/ThreadMacroPlay.h"

#include "fiscal/ItemCommands.h"
#include "fiscal/MacroFile.h"
#include "fiscal/OpeningCommands.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/Answer.h"
#include "sim/CommandRegistry.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/ManualClock.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The printer's and the player's time, twenty times faster than real time; lets a test act
// when the player sleeps.
class HookedClock final : public Clock {
  public:
    std::int64_t tickMs() const override { return inner_.tickMs(); }
    std::chrono::microseconds realSpan(std::int64_t ms) const override {
        return inner_.realSpan(ms);
    }
    // The hook runs before any time passes, on whichever thread sleeps, so it sees the state the
    // sleeper left and can stop the player before its next step.
    void sleepMs(std::int64_t ms) override {
        if (onSleep) {
            onSleep(ms);
        }
        inner_.sleepMs(ms);
    }
    void waitBegins(std::int64_t deadlineMs) override { inner_.waitBegins(deadlineMs); }
    void waitEnds(std::int64_t deadlineMs) override { inner_.waitEnds(deadlineMs); }
    void ranOut(std::int64_t deadlineMs) override { inner_.ranOut(deadlineMs); }
    std::function<void(std::int64_t)> onSleep;  // set before the player starts

  private:
    ManualClock inner_{20};
};

// A command of the test's own, which the printer accepts; it notes whether a print was still
// running when the command came.
constexpr std::uint8_t kProbe = 199;

class MacroPlay : public ::testing::Test {
  protected:
    // Members are built in declaration order, so clock, messages, settings, the simulator and the
    // opener all exist before the Session that takes references to them.
    MacroPlay() : opener(simulated, "COM1"), session(clock, messages, settings, opener) {
        // The handler runs on the printer's thread and always accepts. The only trace it leaves is
        // whether a print was still running when the probe line reached the printer.
        simulated.registerHandler(kFs, 'F', kProbe,
                                  [this](sim::SimState& state, const sim::Request& request) {
                                      printingAtProbe.push_back(state.printing());
                                      return sim::fsAnswer(request.code);
                                  });
    }

    void SetUp() override {
        // Prints finish at once unless a test asks otherwise, so only tests that need a running
        // print set a longer duration.
        simulated.setPrintDuration(std::chrono::milliseconds(0));
        // A failed open stops the test here and reports the link's own error text.
        ASSERT_EQ(session.printer.link.OpenPort("COM1", 9600), 0)
            << session.printer.link.lastOpenError();
        session.printer.link.printer().setConnected(true);
    }

    // Stands in for the tables read from the printer. The first digit is the quantity's decimals
    // and the second is the unit price's, as the two decimals tests below bear out.
    void setDecimals(const char* decimals) {
        FiscalTableLists lists;
        lists.decimals = QString::fromLatin1(decimals);
        session.printer.fiscalTables.setLoaded(lists);
    }

    static std::string line(const Frame& frame) {
        return MacroFile::EncodeFrameLine(frame.bytes());
    }

    // Plays `file` on the test's thread; the runs left after each run are kept.
    void play(const std::string& file, int runs = 1) {
        // A new player replaces the one from the previous call. The first hook keeps the runs left
        // after each run and the second counts completed playbacks. run() blocks until the
        // playback ends.
        player = std::make_unique<ThreadMacroPlay>(
            session, QByteArray::fromStdString(file), runs,
            ThreadMacroPlay::Hooks{[this](int left) { runsLeft.push_back(left); },
                                   [this] { ++finished; }});
        player->run();
    }

    // The frames of `letter` and `code` the printer received.
    std::vector<Bytes> received(char letter, std::uint8_t code) {
        std::vector<Bytes> found;
        for (const Bytes& frame : simulated.receivedFrames()) {
            // Frames of three bytes or fewer carry no code and are skipped. The rest match on FS,
            // the letter and the code in their first three bytes.
            if (frame.size() > 3 && frame[0] == kFs && frame[1] == letter && frame[2] == code) {
                found.push_back(frame);
            }
        }
        return found;
    }

    // The tag is the first line of every file. A file holding only this line sends nothing, as
    // FileWithOnlyTheTagPlaysNothing checks.
    static constexpr const char* kTag = ":KR-11     \r\n";

    std::size_t statusPolls() const {
        std::size_t polls = 0;
        for (const Bytes& frame : simulated.receivedFrames()) {
            // Counts only frames that are exactly GS 6, the status poll.
            polls += frame == Bytes{kGs, 6} ? 1 : 0;
        }
        return polls;
    }

    HookedClock clock;
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter simulated{ModelKR35H, clock};
    std::vector<bool> printingAtProbe;  // written on the printer's thread
    sim::SimPortOpener opener;
    Session session;
    // Kept as a member so that onSleep hooks can call requestStop on the player while play() is
    // still running.
    std::unique_ptr<ThreadMacroPlay> player;
    std::vector<int> runsLeft;
    int finished = 0;
};

// One unit at 2.50: quantity 0001000 at three decimals is 1.000, and price 00000250 at two
// decimals is 2.50.
CmdKR11::SaleItem oneUnit() {
    CmdKR11::SaleItem item;
    item.taxCode = "01";
    item.quantity = "0001000";
    item.unitPrice = "00000250";
    item.code = "123";
    item.unit = "un";
    item.description = "CANETA";
    return item;
}

TEST_F(MacroPlay, ItemRecordedWithThreeDecimalsIsSentWithTheTwoOfThePrinter) {
    setDecimals("22");
    // No decimals line: recorded with 3 quantity and 2 price decimals.
    play(kTag + line(CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::FiscalCoupon, {})) +
         line(CmdKR11::SellItemFrame(oneUnit())) + ":FIM:");

    const auto sales = received('F', 201);
    ASSERT_EQ(sales.size(), 1u);
    // Bytes 5 to 19 hold the quantity (7 digits) followed by the price (8 digits). 0001000 at
    // three decimals becomes 0000100 at the printer's two, and 00000250 stays as it is, giving
    // "0000100" + "00000250".
    EXPECT_EQ(std::string(sales[0].begin() + 5, sales[0].begin() + 20), "000010000000250");
    // The quantity was rewritten, so the last byte must be the checksum of the new bytes and not
    // the one recorded.
    EXPECT_EQ(sales[0].back(), FrameChecksum(sales[0].data(), sales[0].size() - 1));
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
    int coo = 0;
    simulated.update([&](sim::SimState& state) { coo = state.lastCoo(); });
    char expected[8];
    // The simulator's COO is padded to six digits to match the session's text form; for example,
    // 42 becomes "000042". Eight bytes hold the six digits and the terminator.
    std::snprintf(expected, sizeof expected, "%06d", coo);
    EXPECT_EQ(session.printer.lastCoo(), expected);
    EXPECT_EQ(runsLeft, std::vector<int>{0});
    EXPECT_EQ(finished, 1);
}

TEST_F(MacroPlay, DecimalsLineOfTheFileIsHonoured) {
    setDecimals("32");
    CmdKR11::SaleItem item = oneUnit();
    item.quantity = "0000100";
    item.unitPrice = "00002500";
    play(kTag + MacroFile::DecimalsLine('2', '3') +
         line(CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::FiscalCoupon, {})) +
         line(CmdKR11::SellItemFrame(item)));
    const auto sales = received('F', 201);
    ASSERT_EQ(sales.size(), 1u);
    // The file records quantity with 2 decimals and price with 3, while the printer uses 3 and 2.
    // So 0000100 (1.00) becomes 0001000 (1.000), and 00002500 (2.500) becomes 00000250 (2.50).
    EXPECT_EQ(std::string(sales[0].begin() + 5, sales[0].begin() + 20), "000100000000250");
}

TEST_F(MacroPlay, EachRunReportsTheRunsLeft) {
    play(kTag + line(Frame::fs('F', 235).raw("0")) + ":FIM:", 3);
    EXPECT_EQ(received('F', 235).size(), 3u);
    EXPECT_EQ(runsLeft, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(finished, 1);
    // Each X reading is followed by status polls until printing has ended.
    EXPECT_GE(statusPolls(), 3u);
    // Playback turns the traffic display off while it polls, so it must be back on once the runs
    // are over.
    EXPECT_TRUE(session.printer.link.trafficDisplay());
}

TEST_F(MacroPlay, NextLineWaitsUntilTheXReadingHasPrinted) {
    simulated.setPrintDuration(std::chrono::milliseconds(400));
    session.printer.link.setTrafficDisplay(true);
    std::vector<bool> displayWhilePolling;
    clock.onSleep = [&](std::int64_t ms) {
        // Samples the traffic display during each poll pause to check that it stays off while the
        // player waits for the print.
        if (ms == 50) {
            displayWhilePolling.push_back(session.printer.link.trafficDisplay());
        }
    };
    play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', kProbe)));
    clock.onSleep = nullptr;
    // A single false means the probe arrived only after the 400 ms print had ended.
    EXPECT_EQ(printingAtProbe, std::vector<bool>{false});
    EXPECT_GE(statusPolls(), 2u);  // it saw the printer printing at least once
    EXPECT_FALSE(displayWhilePolling.empty());
    EXPECT_EQ(std::count(displayWhilePolling.begin(), displayWhilePolling.end(), true), 0);
    EXPECT_TRUE(session.printer.link.trafficDisplay());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(MacroPlay, StopWhileThePrinterPrintsEndsWithoutAWord) {
    simulated.setPrintDuration(std::chrono::minutes(10));
    int polls = 0;
    clock.onSleep = [&](std::int64_t ms) {
        // Stops on the third poll pause of a print that would run for ten minutes.
        if (ms == 50 && ++polls == 3) {
            player->requestStop();
        }
    };
    play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', kProbe)));
    clock.onSleep = nullptr;
    EXPECT_EQ(statusPolls(), 3u);  // none after the stop
    // The stop came before the second line, so the probe never reached the printer. The run never
    // finished, so no runs-left value was reported, yet the finish hook still fired once.
    EXPECT_TRUE(printingAtProbe.empty());
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(runsLeft.empty());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(session.printer.link.trafficDisplay());
}

TEST_F(MacroPlay, YellowLampBitDoesNotHoldUpTheNextLine) {
    simulated.setStatusBit(sim::kStatusWarning, true);
    int polls = 0;
    clock.onSleep = [&](std::int64_t ms) {
        // A player that took the lamp bit for printing would poll for ever.
        if (ms == 50 && ++polls == 100) {
            player->requestStop();
        }
    };
    play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', kProbe)));
    clock.onSleep = nullptr;
    EXPECT_EQ(printingAtProbe, std::vector<bool>{false});
    // A single poll shows that the warning bit alone was not taken as a print in progress.
    EXPECT_EQ(statusPolls(), 1u);
    EXPECT_EQ(runsLeft, std::vector<int>{0});
}

TEST_F(MacroPlay, CardReceiptTakesTheCooOfTheCouponOpenedDuringPlayback) {
    play(kTag + line(CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::FiscalCoupon, {})) +
         line(Frame::fs('F', 212).raw("0101").raw("999999").raw("1")));
    ASSERT_NE(session.printer.lastCoo(), "000000");
    const auto receipts = received('F', 212);
    ASSERT_EQ(receipts.size(), 1u);
    // Bytes 3 to 6 hold "0101" and bytes 7 to 12 the recorded "999999". The player must have put
    // the COO of the coupon it had just opened in those six bytes.
    EXPECT_EQ(std::string(receipts[0].begin() + 7, receipts[0].begin() + 13),
              session.printer.lastCoo());
    EXPECT_EQ(receipts[0].back(), FrameChecksum(receipts[0].data(), receipts[0].size() - 1));
}

TEST_F(MacroPlay, FileWithOnlyTheTagPlaysNothing) {
    // Each file is played for two runs. Received frames are not cleared between the two passes, so
    // the empty check covers both together.
    for (const std::string& file : {std::string(kTag), std::string(kTag) + ":FIM:"}) {
        play(file, 2);
        EXPECT_TRUE(simulated.receivedFrames().empty());
        EXPECT_TRUE(messages.shown().empty());
    }
    EXPECT_EQ(finished, 2);
}

TEST_F(MacroPlay, StopDuringTheWaitAfter140EndsBeforeTheNextSend) {
    simulated.failAlways(sim::CommandKey::fs('F', 235), 140);
    std::atomic<int> waits{0};
    clock.onSleep = [&](std::int64_t ms) {
        // Each 140 refusal is followed by a one-second wait. Stopping on the third wait must
        // prevent a fourth send of the same line.
        if (ms == 1000 && ++waits == 3) {
            player->requestStop();
        }
    };
    play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', 235).raw("0")));
    clock.onSleep = nullptr;
    // Three sends of the first line and none of the second, with no message shown for the stop.
    EXPECT_EQ(received('F', 235).size(), 3u);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_TRUE(runsLeft.empty());
    EXPECT_EQ(finished, 1);
}

TEST_F(MacroPlay, ChecksumErrorIsResentFourTimesThenShown) {
    // The first line is refused with code 24 five times in a row. That gives one send plus four
    // resends before the error is shown.
    simulated.failNext(sim::CommandKey::fs('F', 235), 24, 5);
    play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', 235).raw("0")));
    // Five refusals, the question answered No: the second line is never sent.
    EXPECT_EQ(received('F', 235).size(), 5u);
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(MacroPlay, OtherRefusalsAskWhetherToGoOn) {
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        // The fixture is shared by both passes, so frames, messages and runs-left are cleared
        // before each one.
        simulated.clearReceivedFrames();
        messages.clear();
        runsLeft.clear();
        simulated.failNext(sim::CommandKey::fs('F', 235), 1);
        // Sets the reply to the question asked after the refusal. Yes sends the second line and
        // completes the run; No ends playback with no run reported.
        messages.answer(goOn);
        play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', 235).raw("0")));
        EXPECT_EQ(received('F', 235).size(), goOn ? 2u : 1u);
        EXPECT_EQ(messages.errors().size(), 1);
        EXPECT_EQ(runsLeft.size(), goOn ? 1u : 0u);
    }
}

TEST_F(MacroPlay, SilentPrinterEndsPlaybackWithAMessage) {
    simulated.setSilent(true);
    // After the first line gets no answer, playback ends without sending the second.
    play(kTag + line(Frame::fs('F', 235).raw("0")) + line(Frame::fs('F', 235).raw("0")));
    EXPECT_EQ(received('F', 235).size(), 1u);
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(MacroPlay, RunsOnItsOwnThreadAndStopsOnRequest) {
    simulated.failAlways(sim::CommandKey::fs('F', 235), 140);
    std::atomic<int> finishedOnThread{0};
    // A file of one line written directly in its text form, for 500 runs. The runs-left hook is
    // null, and only the finish count is kept, as an atomic because it is written on the worker's
    // thread.
    ThreadMacroPlay worker(session, QByteArray(kTag) + "[FS]F[235]0\r\n", 500,
                           {nullptr, [&] { ++finishedOnThread; }});
    worker.start();
    // With every X reading refused with 140, the worker resends about once a second while the
    // test's thread sleeps 2.5 seconds of scaled time.
    clock.sleepMs(2500);  // a resend every second meanwhile
    worker.requestStop();
    // join waits for the worker to end, so the counts checked next are final.
    worker.join();
    EXPECT_GE(received('F', 235).size(), 2u);
    EXPECT_EQ(finishedOnThread, 1);
    EXPECT_TRUE(session.printer.link.trafficDisplay());
}

}  // namespace
}  // namespace toolkr::testing
