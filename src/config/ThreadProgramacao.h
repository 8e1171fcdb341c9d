#pragma once

// The worker of "Enviar Dados": one SendConfiguration run on a thread of its own, holding the
// link's turn from the first command to the last, with the window's "Parar".

#include "config/ConfigRecord.h"
#include "config/SendConfiguration.h"
#include "link/LinkTurn.h"

#include <atomic>
#include <functional>
#include <thread>

namespace toolkr {

class Session;

class ThreadProgramacao {
  public:
    // Every callback runs on the worker thread.
    struct Callbacks {
        std::function<void(int step, int progress, const QString& item)> progress = {};
        // No taxpayer recorded: the taxpayer window, which runs exchanges of its own, so the
        // turn is lent while it is open and taken back after. True when it recorded one.
        std::function<bool()> recordTaxpayer = {};
        // The run is over and the turn given back.
        std::function<void(const SendReport&)> finished = {};
    };

    explicit ThreadProgramacao(Session& session);
    // Stops a running send and waits for it: the command in flight finishes first.
    ~ThreadProgramacao();
    ThreadProgramacao(const ThreadProgramacao&) = delete;
    ThreadProgramacao& operator=(const ThreadProgramacao&) = delete;

    // Starts the run under `turn`, which moves to the worker. False while a run goes on.
    bool start(LinkTurn turn, ConfigRecord record, SendOptions options, Callbacks callbacks);
    // "Parar": acts between commands only; nothing more is sent after the one in flight.
    void stop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // From start() until the turn is given back; the finished callback runs right after.
    bool running() const { return running_; }
    // Waits for the worker thread; the caller serves whatever the worker waits on meanwhile.
    void join();

  private:
    void run(LinkTurn turn, const ConfigRecord& record, const SendOptions& options,
             const Callbacks& callbacks);

    Session& session_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace toolkr
