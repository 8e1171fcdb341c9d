#pragma once

#include "support/ScriptedPeer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace toolkr::testing {

// The printer side of the reports: registers from a table, FS 'F' commands accepted with a
// COO (or refused, or left unanswered), a status that reports printing for a few polls, and
// the MFD registration list. Set it up before the peer starts; `answer` runs on the peer.
class ReportPrinter {
  public:
    using Bytes = ScriptedPeer::Bytes;

    std::map<std::string, std::string> registers;  // "103" -> "08766"; missing ones are silent
    std::map<std::uint8_t, std::string> refusals;  // FS 'F' code -> error code
    std::set<std::uint8_t> silent;                 // FS 'F' codes left unanswered
    Bytes registrationList;                        // the records after the 9-byte header
    bool silentList = false;                       // FS 'R' 201 left unanswered
    int printingPolls = 1;  // status polls that report printing after each report command
    bool statusSilent = false;
    // Sees each frame before it is answered, on the peer's thread.
    std::function<void(const Bytes&)> onFrame;

    // Changes a register while the peer runs.
    void setRegister(const std::string& number, const std::string& text) {
        std::lock_guard lock(mutex_);
        registers[number] = text;
    }

    Bytes answer(const Bytes& frame) {
        if (onFrame) {
            onFrame(frame);
        }
        std::lock_guard lock(mutex_);
        if (frame.size() == 2 && frame[0] == 29 && frame[1] == 6) {
            if (statusSilent) {
                return {};
            }
            const bool printing = printingLeft_ > 0;
            printingLeft_ -= printing ? 1 : 0;
            return ScriptedPeer::statusAnswer(printing ? "00000100000000" : "00000000000000");
        }
        if (frame.size() < 4 || frame[0] != 28) {
            return {};
        }
        if (frame[1] == 'R' && frame[2] == 200 && frame.size() == 7) {
            const auto found = registers.find(std::string(frame.begin() + 3, frame.begin() + 6));
            return found == registers.end() ? Bytes{} : ScriptedPeer::registerAnswer(found->second);
        }
        if (frame[1] == 'R' && frame[2] == 201) {
            if (silentList) {
                return {};
            }
            Bytes list = {6, '0', '0', '0', '0', '0', '0', '0', 201};
            list.insert(list.end(), registrationList.begin(), registrationList.end());
            return list;
        }
        if (frame[1] != 'F' || silent.contains(frame[2])) {
            return {};
        }
        if (const auto refusal = refusals.find(frame[2]); refusal != refusals.end()) {
            return ScriptedPeer::fsAnswer(refusal->second.c_str(), frame[2]);
        }
        printingLeft_ = printingPolls;
        return ScriptedPeer::fsAnswer("000", frame[2], frame[2] == 230 ? "000123" : "");
    }

    // A registration record: identification, user, then date and time as BCD bytes.
    static Bytes record(const std::string& id, std::uint8_t user, std::uint8_t day,
                        std::uint8_t month, std::uint8_t year, std::uint8_t hour,
                        std::uint8_t minute, std::uint8_t second) {
        Bytes bytes(id.begin(), id.end());
        bytes.resize(20, ' ');
        for (const std::uint8_t b : {user, day, month, year, hour, minute, second}) {
            bytes.push_back(b);
        }
        bytes.resize(32, 0);
        return bytes;
    }

  private:
    std::mutex mutex_;
    int printingLeft_ = 0;
};

}  // namespace toolkr::testing
