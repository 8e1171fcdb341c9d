/*
 * Serves a simulated printer over a pseudo-terminal. start creates the master, opens and holds the
 * slave itself, makes a wake pipe and runs serve on a thread. serve reads frames, which are bytes
 * ended by 10 ms of quiet, hands each to the printer and delivers the reply's stretches after
 * their delays, pacing writes to the printer's speed when pace_ is set. stop raises stopping_ and
 * writes to the wake pipe, which ends any poll in readFrame or pause, then joins the thread. The
 * destructor stops before closing, so the thread never uses a closed descriptor.
 */
#include "sim/PtyPrinterServer.h"

#include "platform/BaudRates.h"
#include "platform/Clock.h"
#include "platform/TimedPoll.h"

#include "sim/SimPrinter.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace toolkr::sim {

namespace {

// Bytes of one frame come in one write; a pause this long ends the frame.
constexpr int kFrameQuietMs = 10;

// Resetting to -1 makes repeated calls harmless, for example a failed start followed by the
// destructor.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

PtyPrinterServer::PtyPrinterServer(SimPrinter& printer) : printer_(printer) {}

PtyPrinterServer::~PtyPrinterServer() {
    stop();
    closeFd(slaveKeeper_);
    closeFd(master_);
    closeFd(wakeRead_);
    closeFd(wakeWrite_);
}

bool PtyPrinterServer::start(std::string& error) {
    // A second start is refused while the master is open; stop leaves the master open.
    if (master_ >= 0) {
        error = "O simulador já está servindo " + slavePath_ + ".";
        return false;
    }
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = std::string("Não foi possível criar o pseudo-terminal: ") + std::strerror(errno);
        closeFd(master_);
        return false;
    }
    slavePath_ = ::ptsname(master_);
    // Holding the slave open here keeps the master from reporting hang-up while no tool has the
    // device open.
    slaveKeeper_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    int wake[2];
    if (slaveKeeper_ < 0 || ::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = "Não foi possível abrir " + slavePath_ + ": " + std::strerror(errno);
        closeFd(slaveKeeper_);
        closeFd(master_);
        return false;
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    // Raw until the tool sets the line up itself: no echo, no line editing.
    termios tio{};
    ::tcgetattr(slaveKeeper_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slaveKeeper_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Cleared before the thread starts, so the new thread does not see an earlier stop.
    stopping_ = false;
    thread_ = std::thread(&PtyPrinterServer::serve, this);
    return true;
}

void PtyPrinterServer::stop() {
    if (!thread_.joinable()) {
        return;
    }
    stopping_ = true;
    const char byte = 1;
    // The byte makes wakeRead_ readable; the thread's polls see it and return false up to serve.
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
    thread_.join();
}

int PtyPrinterServer::lineSpeed() const {
    termios tio{};
    // This is the speed the tool set on the slave through termios, converted by baudRate; it is 0
    // when the slave is closed or unreadable.
    if (slaveKeeper_ < 0 || ::tcgetattr(slaveKeeper_, &tio) != 0) {
        return 0;
    }
    return baudRate(::cfgetospeed(&tio));
}

bool PtyPrinterServer::pause(int ms) {
    pollfd wake{wakeRead_, POLLIN, 0};
    Clock& clock = printer_.clock();
    const int ready = pollUntil(clock, &wake, 1, clock.tickMs() + ms);
    // Returns true only when the wait ran its full length, timing out, or when poll failed, and no
    // stop came. A wake byte or stopping_ gives false.
    return !stopping_ && ready <= 0;
}

bool PtyPrinterServer::readFrame(Bytes& frame) {
    frame.clear();
    int wait = -1;  // for the first byte: until something comes
    for (;;) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        // A held authentication is looked at every kHoldCheckMs: no frame then, empty.
        const int ready = wait < 0 && printer_.holding()
                              ? pollUntil(printer_.clock(), fds, 2,
                                          printer_.clock().tickMs() + SimPrinter::kHoldCheckMs)
                              : ::poll(fds, 2, wait);
        // A poll interrupted by a signal is retried without changing the wait.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (stopping_ || ready < 0 || fds[1].revents != 0) {
            return false;
        }
        // With wait = -1 this happens only on the hold-check timeout, giving serve an empty frame;
        // after data it means 10 ms of quiet.
        if (ready == 0) {
            return true;  // the line went quiet: the frame is complete
        }
        if ((fds[0].revents & POLLIN) == 0) {
            // Hang-up or error without data; should not happen while our slave is open.
            return frame.empty() ? pause(100) : true;
        }
        std::uint8_t chunk[1024];
        const ssize_t got = ::read(master_, chunk, sizeof chunk);
        if (got > 0) {
            frame.insert(frame.end(), chunk, chunk + got);
        }
        // After the first chunk only 10 ms are waited for more, so a gap this long splits frames.
        wait = kFrameQuietMs;
    }
}

void PtyPrinterServer::send(const Bytes& bytes) {
    using Steady = std::chrono::steady_clock;
    // A line carries one byte in ten bit times; the pace follows the printer's speed.
    const double bytesPerSecond = printer_.speed() / 10.0;
    constexpr std::size_t kPacedChunk = 64;
    const Steady::time_point start = Steady::now();
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t count = bytes.size() - done;
        if (pace_) {
            // Each 64-byte chunk is due at start + done / bytesPerSecond. At 9600 bit/s that is
            // 960 bytes/s, so the chunk at done = 64 waits until about 66.7 ms.
            count = std::min(count, kPacedChunk);
            const auto due =
                start + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(
                            static_cast<double>(done) / bytesPerSecond));
            std::this_thread::sleep_until(due);
            if (stopping_) {
                return;
            }
        }
        const ssize_t put = ::write(master_, bytes.data() + done, count);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EAGAIN) {
            pollfd out{master_, POLLOUT, 0};
            // With the master full, the code waits up to dropUnreadMs_ for room, then counts every
            // unsent byte as dropped.
            if (::poll(&out, 1, dropUnreadMs_) <= 0) {
                // Nobody reads the line: the rest is lost, as on a real cable.
                droppedBytes_ += bytes.size() - done;
                return;
            }
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            // Any other write error abandons the rest without counting it.
            return;
        }
    }
    if (pace_) {
        const auto end =
            start + std::chrono::duration_cast<Steady::duration>(
                        std::chrono::duration<double>(static_cast<double>(done) / bytesPerSecond));
        // Waits until the line time of all bytes sent, then adds them to the pacing totals.
        std::this_thread::sleep_until(end);  // the last chunk's own line time
        pacedBytes_ += done;
        pacedMicroseconds_ +=
            std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start).count();
    }
}

void PtyPrinterServer::serve() {
    Bytes frame;
    while (readFrame(frame)) {
        // Read again for each frame, so a speed the tool sets between frames applies to the next
        // answer.
        const int speed = lineSpeed();
        Reply reply;
        if (frame.empty()) {
            reply = printer_.releaseHeld();  // a document came in: the held answer
        } else {
            reply = printer_.receive(frame, speed);
            if (log_) {
                log_({LineEvent::Received, frame, speed, reply.note, !reply.silent()});
            }
        }
        // Only a stop seen during a delay ends serving.
        if (!deliver(reply, speed)) {
            return;
        }
    }
}

bool PtyPrinterServer::deliver(const Reply& reply, int speed) {
    bool stopped = false;
    forEachStretch(reply, [&](std::chrono::milliseconds delay, const Bytes& bytes) {
        if (!pause(static_cast<int>(delay.count()))) {
            stopped = true;
            return false;
        }
        // A power-off ends this reply's remaining stretches, but serving goes on.
        if (!printer_.powered()) {
            return false;
        }
        send(bytes);
        if (log_) {
            log_({LineEvent::Sent, bytes, speed, {}});
        }
        return true;
    });
    return !stopped;
}

}  // namespace toolkr::sim
