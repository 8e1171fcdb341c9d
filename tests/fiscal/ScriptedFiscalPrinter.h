#pragma once

#include "link/Frame.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

namespace toolkr::testing {

// A printer on a pseudo-terminal that answers register reads from a table and every other FS
// command with an error code (default "000") and values set per command code. Silent for
// registers it does not hold.
class ScriptedFiscalPrinter {
  public:
    using Bytes = ScriptedPeer::Bytes;

    ScriptedFiscalPrinter() : peer_([this](const Bytes& frame) { return answer(frame); }) {}

    void setRegister(const std::string& number, const std::string& text) {
        std::lock_guard lock(mutex_);
        registers_[number] = text;
    }
    void removeRegister(const std::string& number) {
        std::lock_guard lock(mutex_);
        registers_.erase(number);
    }
    // The answer to the FS command with `code`: its error code and the values from byte 9.
    void answerCode(int code, const char* error, const std::string& values = {}) {
        std::lock_guard lock(mutex_);
        answers_[code] = {error, values};
    }
    // Runs on the printer's thread for every frame received, before it is answered.
    void onFrame(std::function<void(const Bytes&)> watch) {
        std::lock_guard lock(mutex_);
        watch_ = std::move(watch);
    }

    const std::string& devicePath() const { return peer_.devicePath(); }
    std::vector<Bytes> frames() const { return peer_.frames(); }
    // The frames received, as "letter code" for FS frames ("R125" for a register read).
    std::vector<std::string> commands() const {
        std::vector<std::string> names;
        for (const Bytes& frame : peer_.frames()) {
            if (frame.size() >= 3 && frame[0] == kFs) {
                names.push_back(frame[1] == 'R' && frame.size() >= 7
                                    ? "R" + std::string(frame.begin() + 3, frame.begin() + 6)
                                    : std::string(1, char(frame[1])) + std::to_string(frame[2]));
            }
        }
        return names;
    }

  private:
    struct Reply {
        std::string error;
        std::string values;
    };

    Bytes answer(const Bytes& frame) {
        std::lock_guard lock(mutex_);
        if (watch_) {
            watch_(frame);
        }
        if (frame.size() < 4 || frame[0] != kFs) {
            return {};
        }
        if (frame[1] == 'R' && frame[2] == 200 && frame.size() == 7) {
            const auto found = registers_.find(std::string(frame.begin() + 3, frame.begin() + 6));
            return found == registers_.end() ? Bytes{}
                                             : ScriptedPeer::registerAnswer(found->second);
        }
        const auto found = answers_.find(frame[2]);
        const Reply reply = found == answers_.end() ? Reply{"000", {}} : found->second;
        return ScriptedPeer::fsAnswer(reply.error.c_str(), frame[2], reply.values);
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::string> registers_;
    std::map<int, Reply> answers_;
    std::function<void(const Bytes&)> watch_;
    ScriptedPeer peer_;  // last: stops answering before the tables go
};

// A connected link to a scripted fiscal printer, waiting 20 times faster than real time, at
// the speed whose answers end soonest.
class FiscalLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(link.OpenPort(printer.devicePath(), 57600), 0) << link.lastOpenError();
        link.printer().setConnected(true);
        link.printer().update([](PrinterInfo& info) { info.model = ModelKR35H; });
    }

    ScaledClock clock{20};
    PortMap map;
    DevicePortOpener opener{map};
    RecordingMessages messages;
    ScriptedFiscalPrinter printer;
    Link link{opener, clock, messages};
};

}  // namespace toolkr::testing
