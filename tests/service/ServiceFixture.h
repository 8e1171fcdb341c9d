#pragma once

#include "link/CmdKR11.h"
#include "protocol/FrameCodec.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolkr::testing {

// Simulated time whose PC date and time start at a chosen moment and move with it, so the
// simulated printer's clock (the PC's plus its offset) and the tool's agree on every reading.
class PcClock final : public Clock {
  public:
    explicit PcClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)))
        : start_(std::move(start)) {}

    std::int64_t tickMs() const override { return manual_.tickMs(); }
    void sleepMs(std::int64_t ms) override { manual_.sleepMs(ms); }
    std::chrono::microseconds realSpan(std::int64_t ms) const override {
        return manual_.realSpan(ms);
    }
    void waitBegins(std::int64_t deadlineMs) override { manual_.waitBegins(deadlineMs); }
    void waitEnds(std::int64_t deadlineMs) override { manual_.waitEnds(deadlineMs); }
    void ranOut(std::int64_t deadlineMs) override { manual_.ranOut(deadlineMs); }
    QDateTime now() const override { return start_.addMSecs(manual_.tickMs()); }

  private:
    QDateTime start_;
    ManualClock manual_{20};
};

// A simulated KR-35 H in process, connected, on a PcClock.
class ServiceSimTest : public ::testing::Test {
  protected:
    ServiceSimTest() : rig(Wire::InProcess, ModelKR35H, pcClock) {}

    void SetUp() override {
        ASSERT_TRUE(rig.open());
        rig.identify();
        rig.link.printer().setConnected(true);
        rig.printer.clearReceivedFrames();
    }

    // The frames of one FS letter and code the printer received.
    std::vector<std::vector<std::uint8_t>> framesOf(char letter, std::uint8_t code) const {
        std::vector<std::vector<std::uint8_t>> found;
        for (const auto& frame : rig.printer.receivedFrames()) {
            if (frame.size() > 3 && frame[0] == kFs && frame[1] == letter && frame[2] == code) {
                found.push_back(frame);
            }
        }
        return found;
    }

    // The parameter text of each FS frame of that letter and code.
    std::vector<std::string> paramsOf(char letter, std::uint8_t code) const {
        std::vector<std::string> texts;
        for (const auto& frame : framesOf(letter, code)) {
            texts.emplace_back(frame.begin() + 3, frame.end() - 1);
        }
        return texts;
    }

    void setClockText(const std::string& text) {
        rig.printer.update([&text](sim::SimState& state) { state.setClockText(text); });
    }
    void setClockOffset(int seconds) {
        rig.printer.update([seconds](sim::SimState& state) {
            state.setClockOffset(std::chrono::seconds(seconds));
        });
    }

    PcClock pcClock;
    SimRig rig;
    Link& link = rig.link;
};

}  // namespace toolkr::testing
