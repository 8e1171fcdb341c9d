/*
 * Runs a reader thread that splits bytes from standard input or a named pipe into lines for the
 * handler. start() opens the source and a wake pipe before launching the thread. stop() writes one
 * byte to the wake pipe so the thread's poll returns, then joins the thread. Only after the join
 * does it close the descriptors, so the thread never reads a closed one.
 */
#include "sim/cli/ControlChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace toolkr::sim {

namespace {
// A line longer than this is no command: it is refused whole.
constexpr std::size_t kLongestLine = 4096;
}  // namespace

ControlChannel::~ControlChannel() {
    stop();
}

bool ControlChannel::start(const std::string& path, std::string& problem) {
    if (path == "-") {
        fd_ = STDIN_FILENO;
    } else {
        struct stat existing {};
        // An existing pipe is reused, but fifoPath_ stays empty, so stop() removes only a pipe
        // this channel created itself.
        if (::lstat(path.c_str(), &existing) == 0) {
            if (!S_ISFIFO(existing.st_mode)) {
                problem = path + " já existe e não é um pipe nomeado; escolha outro caminho.";
                return false;
            }
        } else if (::mkfifo(path.c_str(), 0600) != 0) {
            problem = "não foi possível criar o pipe " + path + ": " + std::strerror(errno);
            return false;
        } else {
            fifoPath_ = path;
        }
        // Read and write: the pipe then always has a writer, and a reader never sees its end.
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) {
            problem = "não foi possível abrir o pipe " + path + ": " + std::strerror(errno);
            // The thread is not running yet; stop() only removes the pipe this call may have made.
            stop();
            return false;
        }
    }
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        problem = std::string("pipe: ") + std::strerror(errno);
        // stop() closes the source opened above and removes a pipe made here.
        stop();
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    thread_ = std::thread([this] { read(); });
    return true;
}

void ControlChannel::stop() {
    if (thread_.joinable()) {
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
        thread_.join();
    }
    // Descriptors are reset to -1, so a second stop(), as from the destructor, does nothing.
    for (int* fd : {&wakeRead_, &wakeWrite_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
    // Standard input is never closed here; it stays open for the rest of the program.
    if (fd_ >= 0 && fd_ != STDIN_FILENO) {
        ::close(fd_);
    }
    fd_ = -1;
    if (!fifoPath_.empty()) {
        ::unlink(fifoPath_.c_str());
        fifoPath_.clear();
    }
}

void ControlChannel::read() {
    std::string pending;
    bool dropping = false;  // inside an over-long line
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake pipe is checked first: once stop() writes to it, the thread ends even with
        // command bytes still waiting.
        if (fds[1].revents != 0) {
            return;
        }
        char buffer[512];
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (count <= 0) {
            return;  // standard input closed: no more commands, the printer goes on
        }
        for (ssize_t i = 0; i < count; ++i) {
            if (buffer[i] != '\n') {
                // An over-long line keeps its first 4096 bytes and drops the rest. It is still
                // handed on at its newline, with tooLong set.
                if (pending.size() < kLongestLine) {
                    pending.push_back(buffer[i]);
                } else {
                    dropping = true;
                }
                continue;
            }
            // The handler runs on this reader thread, not the caller's. Bytes after the last
            // newline stay pending and are never handed on if input ends.
            handler_(pending, dropping);
            pending.clear();
            dropping = false;
        }
    }
}

}  // namespace toolkr::sim
