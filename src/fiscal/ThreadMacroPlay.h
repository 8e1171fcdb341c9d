#pragma once

#include "link/LinkTurn.h"

#include "fiscal/MacroFile.h"

#include <QByteArray>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace toolkr {

class Link;
class Session;

// Plays a recorded macro file `runs` times on its own thread. It owns the link while it runs:
// nothing else may exchange frames until `finished` has been called. The window asks it to
// stop; it looks at the request before each send and between retries.
class ThreadMacroPlay {
  public:
    struct Hooks {
        // After each whole run: the runs still to do. Called on the player's thread.
        std::function<void(int remaining)> runsLeft = {};
        // Once, when playback has ended for whatever reason. Called on the player's thread.
        std::function<void()> finished = {};
        // Each time a frame is sent again because the printer answered `errorCode` ("140":
        // its clock is busy, "024": the frame arrived damaged). The printer may answer 140 for
        // ever; this lets the command line show it. Called on the player's thread.
        std::function<void(const std::string& errorCode)> resending = {};
    };

    // `file` is the whole macro file; the decimals the printer uses now are taken from the
    // session's fiscal tables at construction.
    ThreadMacroPlay(Session& session, QByteArray file, int runs, Hooks hooks);
    // Asks the playback to stop and waits for its thread.
    ~ThreadMacroPlay();
    ThreadMacroPlay(const ThreadMacroPlay&) = delete;
    ThreadMacroPlay& operator=(const ThreadMacroPlay&) = delete;

    // Starts the playback on its own thread holding the link's turn; false (the user told to
    // wait) while another operation holds the link.
    bool start();
    void requestStop() { stop_ = true; }
    void join();
    // The playback itself, on the calling thread (the CLI runs it so), under the link's turn.
    void run();

  private:
    using Bytes = MacroFile::Bytes;

    // A stop asked for by the window, or the program closing.
    bool stopRequested() const;
    void adjust(Bytes& frame, const MacroFile::Header& header) const;
    bool play(const Bytes& frame);
    int sendWithRetries(std::size_t length);
    bool waitPrintEnd();
    void takeDocumentNumbers(std::uint8_t code, int count);

    Session& session_;
    Link& link_;
    QByteArray file_;
    int runs_;
    Hooks hooks_;
    int quantityDecimals_;
    int priceDecimals_;
    std::atomic<bool> stop_{false};
    std::optional<LinkTurn> startTurn_;  // taken by start(), adopted by the playing thread
    std::thread thread_;
};

}  // namespace toolkr
