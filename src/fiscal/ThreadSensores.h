#pragma once

#include "link/LinkTurn.h"
#include "link/StatusBits.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace toolkr {

class Link;

// Polls the sensors twice a second on a thread of its own, holding the link's turn for as
// long as it runs (so the printer monitor skips its polls meanwhile), and opens the cash
// drawer between two polls when asked. Each status that comes is handed to `onStatus` on the
// worker thread; an unanswered poll hands nothing and polling goes on. Stopping interrupts
// its waits at once.
class ThreadSensores {
  public:
    using StatusSink = std::function<void(const StatusNibbles&)>;

    ThreadSensores(Link& link, StatusSink onStatus);
    ~ThreadSensores();
    ThreadSensores(const ThreadSensores&) = delete;
    ThreadSensores& operator=(const ThreadSensores&) = delete;

    // Starts polling under `turn`, which moves to the worker and is given back when it ends.
    void start(LinkTurn turn);
    // Asks for ESC "p100" before the next poll; requests made before it goes out count once.
    void requestDrawer() { drawerRequested_ = true; }
    // Tells the worker to end and waits for it.
    void stop();
    bool running() const { return thread_.joinable(); }

  private:
    void run(LinkTurn turn);
    bool pause(int ms);  // false when told to stop

    Link& link_;
    StatusSink onStatus_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool terminate_ = false;
    std::atomic<bool> drawerRequested_{false};
    std::thread thread_;
};

}  // namespace toolkr
