/*
 * Runs the sensor poll loop on a worker thread that holds the link's turn. start first stops any
 * earlier worker, then clears the stop flag and moves the turn into the new thread. stop sets the
 * flag under the mutex and wakes every wait before joining, so a pause already under way ends at
 * once.
 */
#include "fiscal/ThreadSensores.h"

#include "fiscal/SensorCommands.h"
#include "link/Link.h"
#include "platform/Clock.h"

#include <utility>

namespace toolkr {

ThreadSensores::ThreadSensores(Link& link, StatusSink onStatus)
    : link_(link), onStatus_(std::move(onStatus)) {}

ThreadSensores::~ThreadSensores() {
    stop();
}

void ThreadSensores::start(LinkTurn turn) {
    stop();
    {
        std::lock_guard lock(mutex_);
        terminate_ = false;
    }
    drawerRequested_ = false;
    turn.handOver();
    thread_ = std::thread([this, turn = std::move(turn)]() mutable { run(std::move(turn)); });
}

void ThreadSensores::stop() {
    {
        std::lock_guard lock(mutex_);
        terminate_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ThreadSensores::pause(int ms) {
    std::unique_lock lock(mutex_);
    Clock& clock = link_.clock();
    clock.waitUntil(wake_, lock, clock.tickMs() + ms, [this] { return terminate_; });
    return !terminate_ && !link_.terminating();
}

void ThreadSensores::run(LinkTurn turn) {
    turn.adopt();
    // pause(0) only checks for a stop without waiting. Waits inside ReadSensors go through the
    // pause callback, so a stop interrupts them too.
    while (pause(0)) {
        if (drawerRequested_.exchange(false)) {
            CmdKR11::OpenDrawer(link_);
        }
        StatusNibbles status{};
        if (CmdKR11::ReadSensors(link_, status, [this](int ms) { return pause(ms); })) {
            onStatus_(status);
        }
    }
}

}  // namespace toolkr
