#include "sim/SimPort.h"

#include "platform/Clock.h"
#include "sim/SimPrinter.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace toolkr::sim {

// The wire between the tool's SimPort and the printer's thread. One session per opening:
// answers to frames of an earlier opening never reach a later one. The whole wire runs on the
// printer's clock, so the printer's delays and the port's silence count the same time.
struct SimLine {
    struct Frame {
        Bytes bytes;
        int speed;
        std::uint64_t session;
    };
    // Bytes on their way to the tool, stamped with the printer's time of sending them: the
    // port splits reads by these stamps, whatever the threads' real timing.
    struct Chunk {
        std::int64_t sentMs;
        Bytes bytes;
    };

    explicit SimLine(SimPrinter& owner) : clock(owner.clock()), printer(&owner) {}

    std::mutex mutex;
    std::condition_variable toToolArrived;
    std::condition_variable toPrinterArrived;
    std::condition_variable toolTook;  // the tool read: room on the line again

    Clock& clock;
    SimPrinter* printer;  // null once the opener is gone: the device vanished
    bool stopping = false;

    std::uint64_t session = 0;  // the current (or last) opening
    bool open = false;
    bool interrupted = false;
    std::deque<Chunk> toTool;
    std::size_t toToolBytes = 0;
    std::deque<Frame> toPrinter;

    void clearToTool() {
        toTool.clear();
        toToolBytes = 0;
        toolTook.notify_all();
    }

    bool sessionLive(std::uint64_t id) const { return printer != nullptr && open && session == id; }
};

namespace {
bool supportedSpeed(int speed) {
    constexpr std::array<int, 9> speeds = {1200,  2400,  4800,   9600,  19200,
                                           38400, 57600, 115200, 230400};
    return std::find(speeds.begin(), speeds.end(), speed) != speeds.end();
}
}  // namespace

SimPort::SimPort(std::shared_ptr<SimLine> line, std::uint64_t session, int speed)
    : line_(std::move(line)), session_(session), speed_(speed) {}

SimPort::~SimPort() {
    std::lock_guard lock(line_->mutex);
    if (line_->session == session_) {
        line_->open = false;
        line_->clearToTool();
        line_->interrupted = false;
    }
}

long SimPort::readPiece(std::uint8_t* buffer, std::size_t capacity, int intervalMs) {
    SimLine& line = *line_;
    std::unique_lock lock(line.mutex);
    const auto wakeup = [&] {
        return !line.toTool.empty() || line.interrupted || !line.sessionLive(session_);
    };
    line.toToolArrived.wait(lock, wakeup);
    if (!line.sessionLive(session_)) {
        return -1;
    }
    if (line.interrupted) {
        line.interrupted = false;
        return 0;
    }
    std::size_t count = 0;
    while (count < capacity) {
        SimLine::Chunk& chunk = line.toTool.front();
        const std::size_t taken = std::min(capacity - count, chunk.bytes.size());
        std::copy_n(chunk.bytes.begin(), taken, buffer + count);
        count += taken;
        line.toToolBytes -= taken;
        line.toolTook.notify_all();
        const std::int64_t lastSent = chunk.sentMs;
        if (taken == chunk.bytes.size()) {
            line.toTool.pop_front();
        } else {
            chunk.bytes.erase(chunk.bytes.begin(),
                              chunk.bytes.begin() + static_cast<std::ptrdiff_t>(taken));
            break;  // the buffer is full
        }
        // The read ends once the line has been silent for the interval time-out: bytes sent
        // that long after the last ones belong to the next read.
        line.clock.waitUntil(line.toToolArrived, lock, lastSent + intervalMs, wakeup);
        if (line.interrupted) {
            line.interrupted = false;
            break;
        }
        if (!line.sessionLive(session_) || line.toTool.empty() ||
            line.toTool.front().sentMs - lastSent >= intervalMs) {
            break;
        }
    }
    return static_cast<long>(count);
}

bool SimPort::writeAll(const std::uint8_t* data, std::size_t size) {
    std::lock_guard lock(line_->mutex);
    if (!line_->sessionLive(session_)) {
        return false;
    }
    line_->toPrinter.push_back({Bytes(data, data + size), speed_, session_});
    line_->toPrinterArrived.notify_all();
    return true;
}

bool SimPort::cts() {
    std::lock_guard lock(line_->mutex);
    return line_->sessionLive(session_) && line_->printer->powered();
}

bool SimPort::purge() {
    std::lock_guard lock(line_->mutex);
    if (!line_->sessionLive(session_)) {
        return false;
    }
    line_->clearToTool();
    return true;
}

void SimPort::interrupt() {
    std::lock_guard lock(line_->mutex);
    if (line_->session == session_) {
        line_->interrupted = true;
        line_->toToolArrived.notify_all();
    }
}

SimPortOpener::SimPortOpener(SimPrinter& printer, std::string portName, PortOpener* fallback)
    : printer_(printer),
      portName_(std::move(portName)),
      fallback_(fallback),
      line_(std::make_shared<SimLine>(printer)) {
    thread_ = std::thread(&SimPortOpener::serve, this);
}

SimPortOpener::~SimPortOpener() {
    {
        std::lock_guard lock(line_->mutex);
        line_->stopping = true;
        line_->printer = nullptr;  // ports still open now fail like a vanished device
        line_->toPrinterArrived.notify_all();
        line_->toToolArrived.notify_all();
        line_->toolTook.notify_all();
    }
    thread_.join();
}

OpenResult SimPortOpener::open(const std::string& name, int speed, Clock& clock) {
    OpenResult result;
    if (name != portName_) {
        if (fallback_ != nullptr) {
            return fallback_->open(name, speed, clock);
        }
        result.error = "Porta " + name + " não encontrada.";
        return result;
    }
    if (!supportedSpeed(speed)) {
        result.error = "Velocidade " + std::to_string(speed) + " não suportada.";
        return result;
    }
    std::lock_guard lock(line_->mutex);
    if (line_->open) {
        result.error = "Porta " + name + " em uso por outro programa.";
        return result;
    }
    line_->open = true;
    line_->interrupted = false;
    line_->clearToTool();
    const std::uint64_t session = ++line_->session;
    result.port = std::make_unique<SimPort>(line_, session, speed);
    return result;
}

// The printer's thread: one frame at a time, each answer's stretches after their delays. While
// an authentication waits for its document, it looks every kHoldCheckMs whether it can answer.
void SimPortOpener::serve() {
    SimLine& line = *line_;
    std::unique_lock lock(line.mutex);
    const auto woken = [&] { return line.stopping || !line.toPrinter.empty(); };
    for (;;) {
        if (printer_.holding()) {
            line.clock.waitUntil(line.toPrinterArrived, lock,
                                 line.clock.tickMs() + SimPrinter::kHoldCheckMs, woken);
        } else {
            line.toPrinterArrived.wait(lock, woken);
        }
        if (line.stopping) {
            return;
        }
        if (line.toPrinter.empty()) {
            lock.unlock();
            const std::int64_t sendAt = line.clock.tickMs();
            const Reply reply = printer_.releaseHeld();
            lock.lock();
            if (deliver(reply, line.session, sendAt, lock)) {
                return;
            }
            continue;
        }
        const SimLine::Frame frame = std::move(line.toPrinter.front());
        line.toPrinter.pop_front();
        lock.unlock();
        const std::int64_t sendAt = line.clock.tickMs();
        const Reply reply = printer_.receive(frame.bytes, frame.speed);
        lock.lock();
        if (deliver(reply, frame.session, sendAt, lock)) {
            return;
        }
    }
}

// A streamed answer is made outside the lock, a stretch at a time, and waits for room on the
// line as the tool reads.
bool SimPortOpener::deliver(const Reply& reply, std::uint64_t session, std::int64_t sendAt,
                            std::unique_lock<std::mutex>& lock) {
    SimLine& line = *line_;
    bool stopped = false;
    lock.unlock();
    forEachStretch(reply, [&](std::chrono::milliseconds delay, const Bytes& bytes) {
        lock.lock();
        sendAt += delay.count();
        stopped = line.clock.waitUntil(line.toPrinterArrived, lock, sendAt,
                                       [&] { return line.stopping; });
        const bool full = line.toToolBytes >= SimPortOpener::kLineCapacity;
        line.toolTook.wait(lock, [&] {
            return line.stopping || !line.sessionLive(session) ||
                   line.toToolBytes < SimPortOpener::kLineCapacity;
        });
        stopped = stopped || line.stopping;
        // A printer switched off halfway through an answer sends no more of it.
        const bool sending = !stopped && line.sessionLive(session) && printer_.powered();
        if (sending) {
            // A wait for room takes line time: the stretch leaves when there is room.
            if (full) {
                sendAt = std::max(sendAt, line.clock.tickMs());
            }
            line.toTool.push_back({sendAt, bytes});
            line.toToolBytes += bytes.size();
            line.toToolArrived.notify_all();
        }
        lock.unlock();
        return sending;
    });
    lock.lock();
    return stopped;
}

}  // namespace toolkr::sim
