/*
 * Opens a serial device raw and non-blocking under an exclusive lock, and pairs it with a pipe so
 * another thread can wake a blocked read. Reads poll both descriptors: the first wait has no
 * limit, later ones end at an interval deadline on the port's clock through pollUntil, and bytes
 * on the pipe only signal a wake-up. Writes loop over partial writes, waiting with poll for room.
 * Each failed step of open closes what it opened and returns a message for the user.
 */
#include "platform/PosixSerialPort.h"

#include "platform/BaudRates.h"
#include "platform/Clock.h"
#include "platform/TimedPoll.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace toolkr {

namespace {

// Maps errno from open or flock to the user's message; EWOULDBLOCK is what flock with LOCK_NB
// reports when another process holds the lock.
std::string openFailure(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "Porta " + path + " não encontrada.";
        case EACCES:
        case EPERM:
            return "Sem permissão para abrir " + path +
                   ". Adicione o usuário ao grupo dialout (sudo usermod -aG dialout $USER) "
                   "e entre novamente na sessão.";
        case EBUSY:
        case EWOULDBLOCK:
            return "Porta " + path + " em uso por outro programa.";
        default:
            return "Não foi possível abrir " + path + ": " + std::strerror(error) + ".";
    }
}

}  // namespace

OpenResult PosixSerialPort::open(const std::string& path, int speed, Clock& clock) {
    OpenResult result;
    const speed_t baud = baudConstant(speed);
    // B0 marks a speed with no termios constant; checked before opening, so nothing needs closing.
    if (baud == B0) {
        result.error = "Velocidade " + std::to_string(speed) + " não suportada.";
        return result;
    }
    // O_NONBLOCK makes read return EAGAIN instead of blocking, so all waiting happens in poll,
    // where the wake pipe can cut it short; O_NOCTTY keeps the device from becoming the
    // controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = openFailure(path, errno);
        return result;
    }
    // Not shared: one program at a time on the line.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        result.error = openFailure(path, errno);
        ::close(fd);
        return result;
    }
    termios tio{};
    // tcgetattr fails on a descriptor that is not a terminal.
    if (::tcgetattr(fd, &tio) != 0) {
        result.error = "O dispositivo " + path + " não é uma porta serial.";
        ::close(fd);
        return result;
    }
    ::cfmakeraw(&tio);
    // 8 data bits, one stop bit, no parity, no hardware flow control; HUPCL cleared so closing
    // does not drop the modem lines, CLOCAL so carrier detect is ignored.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARENB | CRTSCTS | HUPCL);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // No software flow control, so XON and XOFF bytes pass as data.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | IGNPAR);
    // Both zero make read return at once with whatever is buffered; timing comes from poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, baud);
    ::cfsetospeed(&tio, baud);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        result.error = "Não foi possível configurar " + path + ": " + std::strerror(errno) + ".";
        ::close(fd);
        return result;
    }
    // DTR and RTS on; a pseudo-terminal has no modem lines and refuses this harmlessly.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);

    int wake[2];
    // The read end is polled beside the device; interrupt() writes one byte to the write end.
    if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        result.error = std::string("Sem recursos para abrir a porta: ") + std::strerror(errno);
        ::close(fd);
        return result;
    }
    // The constructor is private, so this is the only place a port is made; ownership passes to
    // the result.
    result.port.reset(new PosixSerialPort(fd, wake[0], wake[1], clock));
    return result;
}

PosixSerialPort::PosixSerialPort(int fd, int wakeRead, int wakeWrite, Clock& clock)
    : clock_(clock), fd_(fd), wakeRead_(wakeRead), wakeWrite_(wakeWrite) {}

PosixSerialPort::~PosixSerialPort() {
    ::close(fd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

int PosixSerialPort::waitReadable(std::optional<std::int64_t> deadlineMs, bool* failed) {
    // Index 0 is the device and index 1 the wake pipe.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    int ready = 0;
    if (deadlineMs) {
        ready = pollUntil(clock_, fds, 2, *deadlineMs);
    } else {
        do {
            ready = ::poll(fds, 2, -1);
        } while (ready < 0 && errno == EINTR);
    }
    if (ready < 0) {
        *failed = true;
        return -1;
    }
    // A wake-up wins over data ready at the same moment; the pipe is drained so one interrupt()
    // ends one wait, and a byte written before any wait ends the next one.
    if (fds[1].revents != 0) {
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        return -1;
    }
    if (ready == 0) {
        return 0;
    }
    // Ready without POLLIN means only hang-up or error flags were set.
    if ((fds[0].revents & POLLIN) == 0) {
        *failed = true;  // hang-up or error without data
        return -1;
    }
    return 1;
}

long PosixSerialPort::readPiece(std::uint8_t* buffer, std::size_t capacity, int intervalMs) {
    bool failed = false;
    // No deadline on the first byte, so 0 here means woken by interrupt().
    if (waitReadable(std::nullopt, &failed) <= 0) {
        return failed ? -1 : 0;
    }
    std::size_t count = 0;
    while (count < capacity) {
        const ssize_t got = ::read(fd_, buffer + count, capacity - count);
        if (got > 0) {
            count += static_cast<std::size_t>(got);
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return count > 0 ? static_cast<long>(count) : -1;
        }
        if (count >= capacity) {
            break;
        }
        // The read ends once the line has been silent for the interval time-out, counted from
        // the last bytes taken.
        if (waitReadable(clock_.tickMs() + intervalMs, &failed) <= 0) {
            break;
        }
    }
    if (count == 0) {
        // Reached when the first wait reported data but read gave EAGAIN and the line then stayed
        // silent.
        return failed ? -1 : 0;
    }
    return static_cast<long>(count);
}

bool PosixSerialPort::writeAll(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // A non-blocking write may take only part of the frame; done counts what the driver
        // accepted.
        const ssize_t put = ::write(fd_, data + done, size - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0 && errno == EAGAIN) {
            // Driver queue full: waits without limit for room, and this wait does not watch the
            // wake pipe.
            pollfd out{fd_, POLLOUT, 0};
            if (::poll(&out, 1, -1) < 0 && errno != EINTR) {
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

bool PosixSerialPort::cts() {
    int lines = 0;
    if (::ioctl(fd_, TIOCMGET, &lines) != 0) {
        return true;  // no modem lines (pseudo-terminal): the printer counts as powered
    }
    return (lines & TIOCM_CTS) != 0;
}

bool PosixSerialPort::hasModemLines() const {
    int lines = 0;
    return ::ioctl(fd_, TIOCMGET, &lines) == 0;
}

bool PosixSerialPort::purge() {
    // TCIOFLUSH discards both received unread bytes and written untransmitted ones.
    return ::tcflush(fd_, TCIOFLUSH) == 0;
}

void PosixSerialPort::interrupt() {
    const char byte = 1;
    // A full pipe makes this write fail and it is ignored; the bytes already in the pipe still
    // wake the reader.
    [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &byte, 1);
}

OpenResult DevicePortOpener::open(const std::string& name, int speed, Clock& clock) {
    // Names that are not COMn within range reach open unchanged, as paths.
    return PosixSerialPort::open(map_.devicePath(name), speed, clock);
}

}  // namespace toolkr
