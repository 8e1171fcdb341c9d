/*
 * Opens a pseudo-terminal master and opens its slave once to keep it, with the slave set to raw
 * mode. The master is made non-blocking for read and write. lineSpeed and rawEightNoParity read
 * whatever settings the tool has put on the slave, through the kept descriptor. hangUp closes both
 * descriptors, after which reads and writes on the master fail and the settings queries report 0
 * or false.
 */
#include "support/PtyPair.h"

#include "platform/BaudRates.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace toolkr::testing {

PtyPair::PtyPair() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Any failed step throws; grantpt and unlockpt must both succeed before the slave can be
    // opened.
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        throw std::runtime_error("no pseudo-terminal");
    }
    // ptsname returns a static buffer, so the path is copied into the string at once.
    slavePath_ = ::ptsname(master_);
    slaveKeeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Raw mode stops the slave's line discipline from echoing or translating bytes until the tool
    // applies its own settings.
    termios tio{};
    ::tcgetattr(slaveKeeper_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slaveKeeper_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    hangUp();
}

void PtyPair::hangUp() {
    if (slaveKeeper_ >= 0) {
        ::close(slaveKeeper_);
        slaveKeeper_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

std::vector<std::uint8_t> PtyPair::read(int timeoutMs, int quietMs) {
    std::vector<std::uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The first poll waits the whole timeout; after each chunk it waits min(quietMs, time left).
    // With 50 and 10: bytes at 5 ms, then a 10 ms poll, and silence ends the read.
    int wait = timeoutMs;
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, wait) <= 0) {
            break;
        }
        std::uint8_t chunk[512];
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        // End-of-file or an error (also after hangUp) ends the read with what was gathered.
        if (got <= 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Clamped at 0, so a passed deadline gives a poll that only takes bytes already waiting.
        wait = static_cast<int>(std::max<long long>(0, std::min<long long>(quietMs, left)));
    }
    return bytes;
}

void PtyPair::write(const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Loops over partial writes. EAGAIN from the non-blocking master and EINTR are retried at
        // once; any other error drops the rest.
        const ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (errno != EAGAIN && errno != EINTR) {
            return;
        }
    }
}

void PtyPair::write(const std::string& bytes) {
    write(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

int PtyPair::lineSpeed() const {
    termios tio{};
    // Settings the tool applied to the slave are read through the pair's own slave descriptor; on
    // failure, as after hangUp, the result is 0.
    if (::tcgetattr(slaveKeeper_, &tio) != 0) {
        return 0;
    }
    return baudRate(::cfgetospeed(&tio));
}

bool PtyPair::rawEightNoParity() const {
    termios tio{};
    if (::tcgetattr(slaveKeeper_, &tio) != 0) {
        return false;
    }
    const bool eightBits = (tio.c_cflag & CSIZE) == CS8;
    const bool noParity = (tio.c_cflag & PARENB) == 0;
    const bool oneStop = (tio.c_cflag & CSTOPB) == 0;
    // Both hardware (CRTSCTS) and software (IXON/IXOFF) flow control must be off.
    const bool noFlow = (tio.c_cflag & CRTSCTS) == 0 && (tio.c_iflag & (IXON | IXOFF)) == 0;
    const bool raw = (tio.c_lflag & (ICANON | ECHO | ISIG)) == 0 && (tio.c_oflag & OPOST) == 0;
    return eightBits && noParity && oneStop && noFlow && raw;
}

bool PtyPair::slaveLockedByOthers() const {
    // A fresh open file description is used because flock on it conflicts with an exclusive lock
    // held by any other description. The pair's own descriptors take no lock here, and a failed
    // open counts as locked.
    const int probe = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) {
        return true;
    }
    const bool locked = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
    ::close(probe);
    return locked;
}

}  // namespace toolkr::testing
