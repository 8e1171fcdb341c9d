#pragma once

#include "support/PtyPair.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace toolkr::testing {

// A stand-in printer on a pseudo-terminal: each frame the tool sends is recorded and answered
// by `answer` (an empty answer means silence).
class ScriptedPeer {
  public:
    using Bytes = std::vector<std::uint8_t>;
    using Answer = std::function<Bytes(const Bytes& frame)>;

    // `onlyAtSpeed`: the printer answers only when the line runs at that speed (0: any).
    explicit ScriptedPeer(Answer answer, int onlyAtSpeed = 0);
    ~ScriptedPeer();

    const std::string& devicePath() const { return pty_.slavePath(); }
    std::vector<Bytes> frames() const;
    // The line speed at the moment each frame came.
    std::vector<int> speeds() const;
    int lineSpeed() const { return pty_.lineSpeed(); }

    // Answer helpers: an FS answer with an error code and values, a register text, a status.
    static Bytes fsAnswer(const char* code, std::uint8_t command, const std::string& values = {});
    static Bytes registerAnswer(const std::string& text);
    static Bytes statusAnswer(const std::string& fourteenDigits);

  private:
    void serve();

    PtyPair pty_;
    Answer answer_;
    mutable std::mutex mutex_;
    std::vector<Bytes> frames_;
    std::vector<int> speeds_;
    int onlyAtSpeed_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace toolkr::testing
