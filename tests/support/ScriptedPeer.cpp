#include "support/ScriptedPeer.h"

namespace toolkr::testing {

ScriptedPeer::ScriptedPeer(Answer answer) : answer_(std::move(answer)), thread_([this] { serve(); }) {}

ScriptedPeer::~ScriptedPeer() {
    stop_ = true;
    thread_.join();
}

void ScriptedPeer::serve() {
    while (!stop_) {
        const Bytes frame = pty_.read(50, 15);
        if (frame.empty()) {
            continue;
        }
        {
            std::lock_guard lock(mutex_);
            frames_.push_back(frame);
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

ScriptedPeer::Bytes ScriptedPeer::fsAnswer(const char* code, std::uint8_t command, const std::string& values) {
    Bytes answer = {6, '0', '0', std::uint8_t(code[0]), std::uint8_t(code[1]), std::uint8_t(code[2]), '0', '0', command};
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
