#include "support/ScriptedPeer.h"

namespace toolkr::testing {

// thread_ is declared last, so serve() starts only after pty_, answer_ and onlyAtSpeed_ are
// initialised. Members initialise in declaration order.
ScriptedPeer::ScriptedPeer(Answer answer, int onlyAtSpeed)
    : answer_(std::move(answer)), onlyAtSpeed_(onlyAtSpeed), thread_([this] { serve(); }) {}

// serve() checks stop_ between reads, so the join waits at most about one 50 ms read plus any
// answer in progress.
ScriptedPeer::~ScriptedPeer() {
    stop_ = true;
    thread_.join();
}

void ScriptedPeer::serve() {
    while (!stop_) {
        // A frame is whatever arrives before 10 ms of silence, so two sends closer together than
        // that are recorded as one frame.
        const Bytes frame = pty_.read(50, 10);
        if (frame.empty()) {
            continue;
        }
        // The speed is read after the frame arrives, so it reflects the slave's settings at that
        // moment.
        const int speed = pty_.lineSpeed();
        {
            std::lock_guard lock(mutex_);
            frames_.push_back(frame);
            speeds_.push_back(speed);
        }
        // A frame at the wrong speed is still recorded in frames_ and speeds_; it is just not
        // answered.
        if (onlyAtSpeed_ != 0 && speed != onlyAtSpeed_) {
            continue;
        }
        const Bytes reply = answer_(frame);
        if (!reply.empty()) {
            pty_.write(reply);
        }
    }
}

std::vector<ScriptedPeer::Bytes> ScriptedPeer::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<int> ScriptedPeer::speeds() const {
    std::lock_guard lock(mutex_);
    return speeds_;
}

ScriptedPeer::Bytes ScriptedPeer::fsAnswer(const char* code, std::uint8_t command,
                                           const std::string& values) {
    // The layout is the leading byte 6, '0', '0', three bytes of `code` (which must hold at least
    // three characters), '0', '0', the command byte, then `values`.
    Bytes answer = {
        6,   '0', '0',    std::uint8_t(code[0]), std::uint8_t(code[1]), std::uint8_t(code[2]),
        '0', '0', command};
    answer.insert(answer.end(), values.begin(), values.end());
    return answer;
}

ScriptedPeer::Bytes ScriptedPeer::registerAnswer(const std::string& text) {
    Bytes answer = {6, '0', '0', '0', '0'};
    answer.insert(answer.end(), text.begin(), text.end());
    return answer;
}

ScriptedPeer::Bytes ScriptedPeer::statusAnswer(const std::string& fourteenDigits) {
    Bytes answer = {6};
    answer.insert(answer.end(), fourteenDigits.begin(), fourteenDigits.end());
    return answer;
}

}  // namespace toolkr::testing
