#pragma once

// The authentication worker: the printer answers an authentication only once a document is in
// its station, so the wait runs off the window thread, holding the link, until an answer comes
// or the user cancels.

#include "fiscal/AuthenticationCommands.h"
#include "link/LinkTurn.h"

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

namespace toolkr {

class Link;

enum class AuthenticationOutcome { Authenticated, Refused, Cancelled, NotSent };

struct AuthenticationRequest {
    CmdKR11::AuthenticationSide side = CmdKR11::AuthenticationSide::Right;
    QString text;
};

// The text as the frame carries it; nothing, with the reason, when it is longer than 18
// characters or holds a character the printer cannot take.
QString authenticationTextProblem(const QString& text);

// On the thread holding the link's turn: reads the emulation, sends the authentication, reads
// in short waits until an answer comes, and judges it by the emulation. When `cancelRequested`
// says so (or the program is closing) between reads, sends CAN and reads once more.
AuthenticationOutcome Authenticate(Link& link, const AuthenticationRequest& request,
                                   const std::function<bool()>& cancelRequested);

class ThreadAutenticacao {
  public:
    explicit ThreadAutenticacao(Link& link) : link_(link) {}
    // Cancels a running authentication and waits for it.
    ~ThreadAutenticacao();
    ThreadAutenticacao(const ThreadAutenticacao&) = delete;
    ThreadAutenticacao& operator=(const ThreadAutenticacao&) = delete;

    // Takes the link's turn (or tells why not and returns false) and starts the worker;
    // `finished` runs on the worker once the turn is given back.
    bool start(const AuthenticationRequest& request,
               std::function<void(AuthenticationOutcome)> finished);
    void cancel() { cancel_ = true; }
    bool running() const { return running_; }
    // Until the worker has ended.
    void wait();

  private:
    Link& link_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace toolkr
