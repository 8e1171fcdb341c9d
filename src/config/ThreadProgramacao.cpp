/*
 * Runs one SendConfiguration on a thread of its own. start() moves the turn, record, options and
 * callbacks into that thread, and run() wires the stop flag and the callbacks into SendHooks. The
 * report goes out only after the turn is released. running_ and stopRequested_ are atomics shared
 * by the caller's thread and the worker.
 */
#include "config/ThreadProgramacao.h"

#include "link/Link.h"
#include "session/Session.h"

#include <optional>
#include <utility>

namespace toolkr {

ThreadProgramacao::ThreadProgramacao(Session& session) : session_(session) {}

ThreadProgramacao::~ThreadProgramacao() {
    stop();
    join();
}

bool ThreadProgramacao::start(LinkTurn turn, ConfigRecord record, SendOptions options,
                              Callbacks callbacks) {
    if (running_) {
        return false;
    }
    // Assigning a new thread to a still-joinable std::thread would terminate the program, so the
    // ended previous run is joined first.
    join();  // the previous run's thread, already ended
    stopRequested_ = false;
    running_ = true;
    turn.handOver();
    thread_ =
        std::thread([this, turn = std::move(turn), record = std::move(record),
                     options = std::move(options), callbacks = std::move(callbacks)]() mutable {
            run(std::move(turn), record, options, callbacks);
        });
    return true;
}

void ThreadProgramacao::join() {
    // Skips the join on the worker itself, as from the finished callback, because a thread joining
    // itself throws.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

void ThreadProgramacao::run(LinkTurn turn, const ConfigRecord& record, const SendOptions& options,
                            const Callbacks& callbacks) {
    turn.adopt();
    Link& link = session_.printer.link;
    // Kept in an optional so the taxpayer hook can release the turn and later hold a new one.
    std::optional<LinkTurn> held(std::move(turn));
    SendHooks hooks;
    hooks.stop = &stopRequested_;
    hooks.progress = [&](int step, int progress, const QString& item) {
        if (link.terminating()) {
            stopRequested_ = true;  // the program is closing: end after this command
        }
        if (callbacks.progress) {
            callbacks.progress(step, progress, item);
        }
    };
    if (callbacks.recordTaxpayer) {
        hooks.recordTaxpayer = [&] {
            held.reset();
            const bool recorded = callbacks.recordTaxpayer();
            held.emplace(link.waitTurn());
            return recorded;
        };
    }
    const SendReport report = SendConfiguration(session_, record, options, hooks);
    // Released before running_ clears, so running() false means the turn is already back.
    held.reset();
    running_ = false;
    if (callbacks.finished) {
        callbacks.finished(report);
    }
}

}  // namespace toolkr
