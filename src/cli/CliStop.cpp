/*
 * Turns SIGINT and SIGTERM into one stop request. Two lock-free atomics are shared between the
 * handler and normal code: one records that a stop came, and one names the link to tell. A
 * CliStopTarget publishes its link while it lives, and it applies any stop that arrived before it
 * was created.
 */
#include "cli/CliStop.h"

#include "link/Link.h"

#include <atomic>
#include <csignal>

namespace toolkr {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<Link*> stopTarget{nullptr};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<Link*>::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

extern "C" void onStopSignal(int) {
    requestCliStop();
}

}  // namespace

void requestCliStop() noexcept {
    stopRequested = true;
    if (Link* link = stopTarget.load()) {
        link->setTerminating(true);
    }
}

bool cliStopRequested() noexcept {
    return stopRequested;
}

CliStopTarget::CliStopTarget(Link& link) {
    stopTarget = &link;
    if (stopRequested) {
        link.setTerminating(true);
    }
}

CliStopTarget::~CliStopTarget() {
    stopTarget = nullptr;
}

void installCliStopSignals() {
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

}  // namespace toolkr
