#pragma once

#include "link/LinkTurn.h"
#include "link/OperationMessages.h"
#include "link/PrinterState.h"
#include "link/WaitMode.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace toolkr {

class Clock;
class Messages;
class PortOpener;
class SerialPort;
class Frame;

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kRequestSize = 1024;   // the request buffer: no frame is longer
constexpr std::size_t kResponseSize = 2048;  // the response buffer
constexpr std::size_t kDeliverySize = 2048;  // the largest single read of the line

// Sees every frame sent and every delivery taken while the traffic display is on:
// the communication viewer and the trace file.
class TrafficObserver {
  public:
    virtual ~TrafficObserver() = default;
    virtual void ShowSent(const std::uint8_t* bytes, std::size_t count) = 0;
    virtual void ShowReceived(const std::uint8_t* bytes, std::size_t count) = 0;
};

// Receives each frame the printer accepted while a macro is being recorded.
class FrameRecorder {
  public:
    virtual ~FrameRecorder() = default;
    virtual void recordFrame(const Bytes& frame) = 0;
};

// Macro states shared by the recorder and player.
enum MacroStateValue : int { MacroIdle = 0, MacroRecording = 1, MacroPaused = 2, MacroPlaying = 3 };

// The one serial link to the printer: the port, its reader thread, the deliveries it has
// read, and the request and response buffers of the exchange in flight. The program has one;
// tests make their own. Only one exchange may be in flight at a time: every operation runs
// its exchanges under the link's turn.
class Link {
  public:
    Link(PortOpener& opener, Clock& clock, Messages& messages);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // 0 on success (also for a test-only opening, which leaves nothing open); 1 when the
    // port could not be opened, with the reason in lastOpenError().
    int OpenPort(const std::string& name, int speed, bool testOnly = false);
    int ClosePort();
    // Drops the deliveries nobody took, then writes the frame; does nothing when no port is
    // open. Always 0.
    int SendFrame(const std::uint8_t* frame, std::size_t length);
    // Takes the next delivery into `destination`: its byte count, or 0 when none came in the
    // wait mode's time ("999999" then starts the destination), when the line failed, or when
    // no port is open. The first 1000 bytes are cleared first, so the data ends in zeros.
    int ReadResponse(std::span<std::uint8_t> destination, WaitMode mode);
    int ReadResponse(WaitMode mode) { return ReadResponse(response_, mode); }
    int ReadCts();
    // False when the open device cannot report CTS (see SerialPort::hasModemLines).
    bool hasModemLines() const;
    // Empties the driver's queues and drops deliveries nobody took: a stale answer must not
    // be read as the answer to the next command. 1 on success.
    int PurgePort();

    // The frame's bytes go through the request buffer; false (with the reason shown) when the
    // frame could not be built within it. Then SendFrame and ReadResponse into the response
    // buffer: the delivered count.
    bool loadRequest(const Frame& frame);
    int exchange(const Frame& frame, WaitMode mode);

    static int IntervalTimeoutMs(int speed);

    // --- the turn
    // The turn when the link is free or already this thread's; nothing while another holds it.
    std::optional<LinkTurn> tryTurn();
    // As tryTurn(), telling the user "Aguarde o término da operação em andamento." otherwise.
    std::optional<LinkTurn> turnOrTell();
    // Waits until the link is free (or already this thread's) and takes the turn.
    LinkTurn waitTurn();
    // True while a thread other than the caller holds the turn.
    bool turnHeldElsewhere() const;
    // A new operation starts inside a turn already held (a batch runs many commands under
    // one): its first communication error is shown again. Taking a free link does this.
    void beginOperation() { messages_.beginOperation(); }

    bool isOpen() const;
    // True once the open line failed (device gone, peer closed) until it is reopened.
    bool lineFailed() const;
    std::string lastOpenError() const;
    std::string portName() const;
    int speed() const;

    std::array<std::uint8_t, kRequestSize>& request() { return request_; }
    std::array<std::uint8_t, kResponseSize>& response() { return response_; }
    Bytes lastFrame() const;

    void setTrafficDisplay(bool on) { trafficDisplay_ = on; }
    bool trafficDisplay() const { return trafficDisplay_; }
    void addObserver(TrafficObserver* observer);
    void removeObserver(TrafficObserver* observer);

    std::atomic<int>& MacroState() { return macroState_; }
    void setFrameRecorder(FrameRecorder* recorder);

    // Set while the application is closing: long waits on the printer give up.
    void setTerminating(bool terminating) { terminating_ = terminating; }
    bool terminating() const { return terminating_; }

    Clock& clock() { return clock_; }
    // Shows one communication error per operation (see OperationMessages).
    Messages& messages() { return messages_; }
    PrinterState& printer() { return printer_; }

  private:
    friend class LinkTurn;
    void releaseTurn();
    void handOverTurn();
    void adoptTurn();

    void readerLoop(std::shared_ptr<SerialPort> port, int intervalMs);
    std::shared_ptr<SerialPort> currentPort() const;
    void stopReader();
    void notifySent(const std::uint8_t* bytes, std::size_t count);
    void notifyReceived(const std::uint8_t* bytes, std::size_t count);

    PortOpener& opener_;
    Clock& clock_;
    OperationMessages messages_;
    PrinterState printer_;

    mutable std::mutex portMutex_;
    std::shared_ptr<SerialPort> port_;
    std::string portName_;
    int speed_ = 0;
    std::string lastOpenError_;

    mutable std::mutex turnMutex_;
    std::condition_variable turnFree_;
    std::thread::id turnHolder_;
    int turnDepth_ = 0;

    std::thread reader_;
    std::atomic<bool> stopReader_{false};

    // Deliveries in arrival order: every read the reader completed is kept until taken.
    mutable std::mutex deliveryMutex_;
    std::condition_variable delivered_;
    std::deque<Bytes> deliveries_;
    bool readerEnded_ = false;

    mutable std::mutex frameMutex_;
    Bytes lastFrame_;

    std::mutex observerMutex_;
    std::vector<TrafficObserver*> observers_;
    FrameRecorder* recorder_ = nullptr;

    std::atomic<bool> trafficDisplay_{true};
    std::atomic<int> macroState_{MacroIdle};
    std::atomic<bool> terminating_{false};

    std::array<std::uint8_t, kRequestSize> request_{};
    std::array<std::uint8_t, kResponseSize> response_{};
};

}  // namespace toolkr
