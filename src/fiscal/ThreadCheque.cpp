#include "fiscal/ThreadCheque.h"

#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

#include <cstring>
#include <utility>

namespace toolkr {

namespace {

// Status nibble 5: the document station.
constexpr int kStationNibble = 5;
constexpr int kNoCheck = 2;       // no check in the station
constexpr int kTakenOut = 1;      // the check left after its front
constexpr int kBackTakenOut = 8;  // the check left after its back

enum class Wait { Done, TimedOut, Cancelled };

// Sends the frame and reads one answer in WaitDefault: the byte count.
int send(Link& link, const Frame& frame) {
    if (!link.loadRequest(frame)) {
        return 0;
    }
    link.SendFrame(link.request().data(), frame.size());
    return link.ReadResponse(WaitDefault);
}

// An answer in the printer's own layout that carries an error code: the front was refused
// (no check, a bank missing from the table) rather than printed.
bool refusedWithCode(const std::uint8_t* answer, int count) {
    if (count < 9 || answer[0] != 6) {
        return false;
    }
    for (int i = 3; i < 6; ++i) {
        if (answer[i] < '0' || answer[i] > '9') {
            return false;
        }
    }
    return std::memcmp(answer + 3, "000", 3) != 0;
}

// Polls until a check is in. An unanswered poll counts as no check: the time-out's filler
// read as status would show the station full and print on nothing.
Wait waitForCheck(Link& link, const ChequeRunHooks& hooks, const ChequeTiming& timing) {
    for (;;) {
        if (hooks.cancelRequested() || !hooks.pause(timing.pollPauseMs) ||
            hooks.cancelRequested()) {
            return Wait::Cancelled;
        }
        StatusNibbles status{};
        if (CmdKR11::PollStatus(link, status, WaitMedium) &&
            !statusBitSet(status, kStationNibble, kNoCheck)) {
            return Wait::Done;
        }
    }
}

// Polls, each read in WaitMedium, until `bit` of nibble 5 shows the check gone, for at most
// the removal time; an unanswered poll counts as all bits clear.
Wait waitForRemoval(Link& link, const ChequeRunHooks& hooks, const ChequeTiming& timing, int bit) {
    Clock& clock = link.clock();
    const std::int64_t start = clock.tickMs();
    while (clock.tickMs() - start < timing.removalMs) {
        StatusNibbles status{};
        CmdKR11::PollStatus(link, status, WaitMedium);
        if (statusBitSet(status, kStationNibble, bit)) {
            return Wait::Done;
        }
        if (!hooks.pause(timing.pollPauseMs)) {
            return Wait::Cancelled;
        }
    }
    return Wait::TimedOut;
}

// "Cancelando...": CAN, one read, then the printer's time to let the check go.
ChequeOutcome cancelPrint(Link& link, const ChequeRunHooks& hooks, const ChequeTiming& timing) {
    hooks.show(kChequeCancelling);
    const std::uint8_t cancel = CmdKR11::kChequeCancel;
    link.SendFrame(&cancel, 1);
    link.ReadResponse(WaitDefault);
    hooks.pause(timing.afterCancelMs);
    return ChequeOutcome::NotRemoved;
}

ChequeOutcome afterRemoval(Wait wait, Link& link, const ChequeRunHooks& hooks,
                           const ChequeTiming& timing) {
    switch (wait) {
        case Wait::TimedOut:
            return cancelPrint(link, hooks, timing);
        case Wait::Cancelled:
            return ChequeOutcome::Cancelled;
        case Wait::Done:
            break;
    }
    return ChequeOutcome::Printed;
}

}  // namespace

ChequeOutcome PrintCheque(Link& link, const ChequeFrames& frames, const ChequeRunHooks& hooks,
                          const ChequeTiming& timing) {
    for (const Frame& setting : frames.settings) {
        send(link, setting);  // answers read, not judged
    }

    hooks.show(kChequePlace);
    if (waitForCheck(link, hooks, timing) == Wait::Cancelled) {
        return ChequeOutcome::Cancelled;
    }
    hooks.show(kChequeDetected);
    if (!hooks.pause(timing.detectedMs)) {
        return ChequeOutcome::Cancelled;
    }
    const int count = send(link, frames.front);
    if (count <= 0) {
        link.messages().error(QStringLiteral("Erro ao imprimir cheque"), QStringLiteral("Erro"));
        return ChequeOutcome::Unanswered;
    }
    if (refusedWithCode(link.response().data(), count)) {
        CheckResponse(link.messages(), count, link.response().data());
        return ChequeOutcome::Refused;
    }
    hooks.show(kChequePrinting);
    if (!hooks.pause(timing.frontPrintMs)) {
        return ChequeOutcome::Cancelled;
    }
    hooks.show(kChequeRemove);
    const Wait front = waitForRemoval(link, hooks, timing, kTakenOut);
    if (front != Wait::Done || !frames.back) {
        return afterRemoval(front, link, hooks, timing);
    }

    hooks.show(kChequePlaceBack);
    if (waitForCheck(link, hooks, timing) == Wait::Cancelled) {
        return ChequeOutcome::Cancelled;
    }
    hooks.show(kChequeDetected);
    if (!hooks.pause(timing.detectedMs)) {
        return ChequeOutcome::Cancelled;
    }
    send(link, *frames.back);  // read, not judged
    hooks.show(kChequePrinting);
    if (!hooks.pause(timing.backPrintMs)) {
        return ChequeOutcome::Cancelled;
    }
    hooks.show(kChequeRemove);
    return afterRemoval(waitForRemoval(link, hooks, timing, kBackTakenOut), link, hooks, timing);
}

ThreadCheque::~ThreadCheque() {
    close();
    wait();
}

void ThreadCheque::close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    cancel();
}

void ThreadCheque::start(LinkTurn turn, ChequeFrames frames,
                         std::function<void(const QString&)> show,
                         std::function<void(ChequeOutcome)> finished, ChequeTiming timing) {
    wait();  // a previous run has ended: only its thread is left to join
    cancel_ = false;
    running_ = true;
    turn.handOver();
    thread_ =
        std::thread([this, frames = std::move(frames), show = std::move(show),
                     finished = std::move(finished), timing, held = std::move(turn)]() mutable {
            held.adopt();
            ChequeRunHooks hooks;
            hooks.show = show;
            hooks.cancelRequested = [this] { return cancel_.load(); };
            hooks.pause = [this](int ms) { return pause(ms); };
            const ChequeOutcome outcome = PrintCheque(link_, frames, hooks, timing);
            { const LinkTurn released = std::move(held); }
            running_ = false;
            if (finished) {
                finished(outcome);
            }
        });
}

void ThreadCheque::cancel() {
    cancel_ = true;
    wake_.notify_all();
}

void ThreadCheque::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ThreadCheque::pause(int ms) {
    std::unique_lock lock(mutex_);
    Clock& clock = link_.clock();
    clock.waitUntil(wake_, lock, clock.tickMs() + ms,
                    [this] { return closing_ || link_.terminating(); });
    return !closing_ && !link_.terminating();
}

}  // namespace toolkr
