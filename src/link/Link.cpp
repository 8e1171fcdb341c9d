/*
 * Owns the serial port and a reader thread that turns each piece the port reads into a delivery
 * queued under deliveryMutex_. SendFrame clears the queue and writes. ReadResponse waits for the
 * next delivery or the wait mode's deadline and copies it into a caller's buffer, so one send
 * pairs with the delivery taken after it. The reader holds its own pointer to the port, which
 * keeps the port alive until stopReader joins the thread. A read error ends the reader and marks
 * the line failed until the next OpenPort.
 */
#include "link/Link.h"

#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace toolkr {

Link::Link(PortOpener& opener, Clock& clock, Messages& messages)
    : opener_(opener), clock_(clock), messages_(messages) {}

Link::~Link() {
    ClosePort();
}

// The reader thread passes this to readPiece as intervalMs; a speed not listed gets 120.
int Link::IntervalTimeoutMs(int speed) {
    switch (speed) {
        case 1200:
        case 2400:
        case 4800:
        case 9600:
        case 19200:
            return 50;
        case 38400:
        case 57600:
            return 25;
        case 115200:
            return 120;
        case 230400:
            return 80;
        default:
            return 120;
    }
}

int Link::OpenPort(const std::string& name, int speed, bool testOnly) {
    // Closing first stops any previous reader, so two readers never feed the same queue.
    ClosePort();
    // The open runs outside portMutex_, so other threads' getters are not blocked while it waits.
    OpenResult opened = opener_.open(name, speed, clock_);
    std::lock_guard lock(portMutex_);
    if (!opened.port) {
        lastOpenError_ = opened.error;
        return 1;
    }
    lastOpenError_.clear();
    if (testOnly) {
        return 0;  // the port exists; close it again at once
    }
    port_ = std::move(opened.port);
    portName_ = name;
    speed_ = speed;
    {
        // The queue and the failure flag are reset before the reader starts, so nothing from an
        // older line is read.
        std::lock_guard deliveries(deliveryMutex_);
        deliveries_.clear();
        readerEnded_ = false;
    }
    stopReader_ = false;
    // The reader gets its own copy of the port pointer and the interval for this speed.
    reader_ = std::thread(&Link::readerLoop, this, port_, IntervalTimeoutMs(speed));
    return 0;
}

void Link::stopReader() {
    // The port is fetched before the join check. interrupt wakes a reader blocked in readPiece so
    // that join returns.
    std::shared_ptr<SerialPort> port = currentPort();
    if (!reader_.joinable()) {
        return;
    }
    stopReader_ = true;
    if (port) {
        port->interrupt();
    }
    reader_.join();
}

int Link::ClosePort() {
    // The reader is joined before the port is released and the queue cleared, so it cannot queue
    // into a closed link.
    stopReader();
    std::lock_guard lock(portMutex_);
    port_.reset();
    portName_.clear();
    speed_ = 0;
    std::lock_guard deliveries(deliveryMutex_);
    deliveries_.clear();
    readerEnded_ = false;
    return 0;
}

// The port wakes the reader when ClosePort interrupts it, so its wait for a first byte needs
// no time limit to notice the stop request.
void Link::readerLoop(std::shared_ptr<SerialPort> port, int intervalMs) {
    std::array<std::uint8_t, kDeliverySize> buffer{};
    while (!stopReader_) {
        // A negative count is a line failure and ends the loop; a zero count queues nothing.
        const long count = port->readPiece(buffer.data(), buffer.size(), intervalMs);
        if (count < 0) {
            break;
        }
        if (count > 0) {
            std::lock_guard lock(deliveryMutex_);
            deliveries_.emplace_back(buffer.begin(), buffer.begin() + count);
            delivered_.notify_all();
        }
    }
    std::lock_guard lock(deliveryMutex_);
    // Waiters in ReadResponse are woken so they see the failure instead of waiting out their
    // deadline.
    readerEnded_ = true;
    delivered_.notify_all();
}

std::shared_ptr<SerialPort> Link::currentPort() const {
    std::lock_guard lock(portMutex_);
    return port_;
}

bool Link::isOpen() const {
    return currentPort() != nullptr;
}

bool Link::lineFailed() const {
    std::lock_guard lock(deliveryMutex_);
    return readerEnded_;
}

std::string Link::lastOpenError() const {
    std::lock_guard lock(portMutex_);
    return lastOpenError_;
}

std::string Link::portName() const {
    std::lock_guard lock(portMutex_);
    return portName_;
}

int Link::speed() const {
    std::lock_guard lock(portMutex_);
    return speed_;
}

int Link::SendFrame(const std::uint8_t* frame, std::size_t length) {
    const auto port = currentPort();
    if (!port) {
        return 0;
    }
    {
        // Deliveries nobody took belong to an exchange that has ended (an answer after its
        // time-out, the rest of an over-long one): they must not answer this frame.
        std::lock_guard lock(deliveryMutex_);
        deliveries_.clear();
    }
    port->writeAll(frame, length);
    if (trafficDisplay_) {
        notifySent(frame, length);
    }
    std::lock_guard lock(frameMutex_);
    // The frame is kept for the macro recorder, which ReadResponse feeds once it sees an accepting
    // answer.
    lastFrame_.assign(frame, frame + length);
    return 0;
}

int Link::ReadResponse(std::span<std::uint8_t> destination, WaitMode mode) {
    if (!isOpen()) {
        return 0;
    }
    // At most 1000 bytes are cleared, so a larger destination keeps its older bytes past that
    // point.
    std::fill_n(destination.begin(), std::min<std::size_t>(1000, destination.size()), 0);
    // A negative limit from the wait mode means waiting with no deadline.
    const int limit = waitDeadlineMs(mode);

    Bytes piece;
    {
        std::unique_lock lock(deliveryMutex_);
        const auto arrived = [this] { return !deliveries_.empty() || readerEnded_; };
        if (limit < 0) {
            delivered_.wait(lock, arrived);
        } else {
            clock_.waitUntil(delivered_, lock, clock_.tickMs() + limit, arrived);
        }
        // No delivery means a time-out or an ended reader. The first six bytes become '9' and the
        // count is 0.
        if (deliveries_.empty()) {
            std::memset(destination.data(), '9', std::min<std::size_t>(6, destination.size()));
            return 0;
        }
        piece = std::move(deliveries_.front());
        deliveries_.pop_front();
    }

    // While recording, an answer of at least six bytes whose bytes 1 to 5 are "00000" counts as
    // accepted. The last frame is then recorded unless it starts with 29, the ASCII GS that begins
    // status polls.
    if (macroState_ == MacroRecording && piece.size() >= 6 &&
        std::memcmp(piece.data() + 1, "00000", 5) == 0) {
        const Bytes frame = lastFrame();
        std::lock_guard lock(observerMutex_);
        if (recorder_ != nullptr && !frame.empty() && frame[0] != 29) {
            recorder_->recordFrame(frame);
        }
    }
    if (trafficDisplay_) {
        notifyReceived(piece.data(), piece.size());
    }
    // A delivery longer than the destination is cut, and its remaining bytes are dropped rather
    // than queued.
    const std::size_t count = std::min(piece.size(), destination.size());
    std::memcpy(destination.data(), piece.data(), count);
    return static_cast<int>(count);
}

int Link::ReadCts() {
    const auto port = currentPort();
    return port && port->cts() ? 1 : 0;
}

bool Link::hasModemLines() const {
    const auto port = currentPort();
    return port && port->hasModemLines();
}

int Link::PurgePort() {
    const auto port = currentPort();
    if (!port) {
        return 0;
    }
    const bool purged = port->purge();
    std::lock_guard lock(deliveryMutex_);
    deliveries_.clear();
    return purged ? 1 : 0;
}

bool Link::loadRequest(const Frame& frame) {
    if (!frame.ok()) {
        messages().error(QString::fromStdString(frame.error()));
        return false;
    }
    // room() keeps every frame within kRequestSize, so the copy fits the request buffer.
    std::copy(frame.bytes().begin(), frame.bytes().end(), request_.begin());
    return true;
}

int Link::exchange(const Frame& frame, WaitMode mode) {
    if (!loadRequest(frame)) {
        return 0;
    }
    SendFrame(request_.data(), frame.size());
    // The answer lands in response_. The count is also 0 when the frame failed to build.
    return ReadResponse(response_, mode);
}

Bytes Link::lastFrame() const {
    std::lock_guard lock(frameMutex_);
    return lastFrame_;
}

void Link::addObserver(TrafficObserver* observer) {
    std::lock_guard lock(observerMutex_);
    observers_.push_back(observer);
}

void Link::removeObserver(TrafficObserver* observer) {
    std::lock_guard lock(observerMutex_);
    std::erase(observers_, observer);
}

void Link::setFrameRecorder(FrameRecorder* recorder) {
    std::lock_guard lock(observerMutex_);
    recorder_ = recorder;
}

void Link::notifySent(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard lock(observerMutex_);
    // Observers run with observerMutex_ held, so an observer must not add or remove observers, or
    // set the recorder, from its callbacks.
    for (auto* observer : observers_) {
        observer->ShowSent(bytes, count);
    }
}

void Link::notifyReceived(const std::uint8_t* bytes, std::size_t count) {
    std::lock_guard lock(observerMutex_);
    for (auto* observer : observers_) {
        observer->ShowReceived(bytes, count);
    }
}

}  // namespace toolkr
