/*
 * Runs a program with posix_spawn, its standard output and error sent into two close-on-exec pipes
 * whose read ends the object keeps. collect polls both pipes once and appends what arrives to
 * output_ or errors_, so the pipes are read only while readLine, waitForErrorText or wait is
 * running. Each of these loops on collect in short slices until its condition holds or its
 * deadline passes. wait reaps the child without blocking and then drains the pipes. The destructor
 * kills and reaps a child that wait has not seen end, then closes both pipes.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

extern char** environ;

namespace toolkr::testing {

namespace {
using SteadyClock = std::chrono::steady_clock;

// Milliseconds until the deadline, clamped to 0 once it has passed, so callers can treat 0 as
// "time is up" and hand the value straight to poll.
int msLeft(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}
}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    // O_CLOEXEC keeps the parent's pipe ends out of the child; the dup2 actions give the child its
    // own copies on descriptors 1 and 2, and dup2 leaves those without close-on-exec.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return;
    }
    // On failure pid_ stays -1, so started() is false and every waiting method returns at once.
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // posix_spawn does not search PATH, so `program` must be a path; it also serves as argv[0].
    // The argv pointers point into the strings passed in, which outlive the call.
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends are closed first, so the pipes report hang-up once the child's
    // copies are closed.
    out_ = out[0];
    err_ = err[0];
}

ChildProcess::~ChildProcess() {
    if (started() && !ended_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {out_, err_}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void ChildProcess::collect(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    // A timeout or a poll error adds nothing, and callers simply loop again.
    if (::poll(fds, 2, timeoutMs) <= 0) {
        return;
    }
    for (auto& fd : fds) {
        // POLLHUP counts too, so a pipe whose writer is gone is still read until its remaining
        // bytes are taken.
        if ((fd.revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        char chunk[4096];
        // At most 4096 bytes per pipe per call; a larger burst needs further calls.
        const ssize_t got = ::read(fd.fd, chunk, sizeof chunk);
        if (got > 0) {
            (fd.fd == out_ ? output_ : errors_).append(chunk, static_cast<std::size_t>(got));
        }
    }
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // lineStart_ is where the first unread line begins, and output_ keeps everything. For
        // example, with "ab\ncd" and lineStart_ 0, the call returns "ab" and sets lineStart_ to 3.
        // The next call finds no newline after 3 and keeps collecting.
        const auto end = output_.find('\n', lineStart_);
        if (end != std::string::npos) {
            std::string line = output_.substr(lineStart_, end - lineStart_);
            lineStart_ = end + 1;
            return line;
        }
        if (!started() || msLeft(deadline) == 0) {
            return std::nullopt;
        }
        collect(std::min(msLeft(deadline), 50));
    }
}

bool ChildProcess::waitForErrorText(const std::string& text, int timeoutMs) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    // The search covers all of errors_, so text written before this call also counts.
    while (errors_.find(text) == std::string::npos) {
        if (!started() || msLeft(deadline) == 0) {
            return false;
        }
        collect(std::min(msLeft(deadline), 50));
    }
    return true;
}

void ChildProcess::signal(int number) {
    if (started() && !ended_) {
        ::kill(pid_, number);
    }
}

int ChildProcess::wait(int timeoutMs) {
    if (!started()) {
        return -1;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ended_) {
        int status = 0;
        // WNOHANG lets the loop keep draining the pipes between checks, so a child blocked writing
        // to a full pipe can still go on and end.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            // A child ended by a signal reports -1, the same as a timeout.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (msLeft(deadline) == 0) {
            return -1;
        }
        collect(20);
    }
    // The child is gone: take what is left in the pipes.
    for (std::size_t seen = std::string::npos; seen != output_.size() + errors_.size();) {
        // Repeats collect(0) until a pass adds no bytes. Starting `seen` at npos forces at least
        // one pass.
        seen = output_.size() + errors_.size();
        collect(0);
    }
    return exitCode_;
}

}  // namespace toolkr::testing
