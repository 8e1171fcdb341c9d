#pragma once

#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace toolkr::testing {

// A printer that answers GS 06 with its status digits and FS 'R' 200 with the texts of its
// registers; silent for anything else, for a register it does not hold, and while `silent`.
class FiscalPrinter {
  public:
    using Bytes = ScriptedPeer::Bytes;

    std::atomic<bool> silent{false};

    void setStatus(const std::string& fourteenDigits) {
        std::lock_guard lock(mutex_);
        status_ = fourteenDigits;
    }
    void setRegister(const std::string& number, const std::string& text) {
        std::lock_guard lock(mutex_);
        registers_[number] = text;
    }

    Bytes answer(const Bytes& frame) {
        if (silent) {
            return {};
        }
        std::lock_guard lock(mutex_);
        if (frame.size() == 2 && frame[0] == 29 && frame[1] == 6) {
            return ScriptedPeer::statusAnswer(status_);
        }
        if (frame.size() == 7 && frame[0] == 28 && frame[1] == 'R' && frame[2] == 200) {
            const auto found = registers_.find(std::string(frame.begin() + 3, frame.begin() + 6));
            if (found != registers_.end()) {
                return ScriptedPeer::registerAnswer(found->second);
            }
        }
        return {};
    }

  private:
    std::mutex mutex_;
    std::string status_ = "00000000000000";
    std::map<std::string, std::string> registers_;
};

// A link opened on a FiscalPrinter behind a pseudo-terminal; the tool's waits run twenty
// times faster, so a silent printer costs 300 ms per exchange.
class PrinterOnPty {
  public:
    PrinterOnPty() { EXPECT_EQ(link.OpenPort(peer.devicePath(), 9600), 0) << link.lastOpenError(); }

    FiscalPrinter printer;
    ScriptedPeer peer{[this](const ScriptedPeer::Bytes& frame) { return printer.answer(frame); }};
    ScaledClock clock{20};
    PortMap map;
    DevicePortOpener opener{map};
    RecordingMessages messages;
    Link link{opener, clock, messages};
};

}  // namespace toolkr::testing
