#pragma once

#include "sim/Answer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace toolkr::sim {

class SimPrinter;
struct Reply;

// What went over the line, for a traffic log.
struct LineEvent {
    enum Kind { Received, Sent } kind;
    Bytes bytes;
    int lineSpeed;     // bit/s as the tool set the line
    std::string note;  // why a received frame got no answer, or what an answered one did
    bool answered = false;
};
using LineLog = std::function<void(const LineEvent&)>;

// Serves a simulated printer on a pseudo-terminal: the tool opens slavePath() as its serial
// port. The server keeps a slave descriptor of its own open, so the master never sees a
// hang-up while the tool closes and reopens the port, and reads the line speed the tool set
// from it before each answer. A pseudo-terminal has no modem lines: the tool reads CTS as on
// whatever the printer's power, but a switched-off printer still answers nothing.
class PtyPrinterServer {
  public:
    explicit PtyPrinterServer(SimPrinter& printer);
    ~PtyPrinterServer();
    PtyPrinterServer(const PtyPrinterServer&) = delete;
    PtyPrinterServer& operator=(const PtyPrinterServer&) = delete;

    // Before start(): sees every frame received and every answer piece sent, on the server's
    // thread.
    void setLog(LineLog log) { log_ = std::move(log); }

    // Opens the pseudo-terminal and starts answering; false with the reason in `error`.
    bool start(std::string& error);
    // Stops answering (the pseudo-terminal stays until destruction).
    void stop();

    // Before start(): sends no faster than a serial line at the printer's speed carries,
    // speed/10 bytes per second measured on the monotonic clock (a pseudo-terminal itself
    // carries bytes at any speed).
    void setPace(bool pace) { pace_ = pace; }
    // With the pace on: the bytes sent and the real time the sending took, for the rate held.
    std::uint64_t pacedBytes() const { return pacedBytes_; }
    std::chrono::microseconds pacedTime() const {
        return std::chrono::microseconds(pacedMicroseconds_.load());
    }

    // Before start(): bytes the tool has not taken within `ms` are dropped, as a serial line
    // without flow control loses what nobody reads (1000 ms unless told).
    void setDropUnread(int ms) { dropUnreadMs_ = ms; }
    std::uint64_t droppedBytes() const { return droppedBytes_; }

    const std::string& slavePath() const { return slavePath_; }
    // The speed the tool set on the line, in bit/s (0 when it is none the printer knows).
    int lineSpeed() const;

  private:
    void serve();
    // One burst of bytes up to a short silence; false when asked to stop.
    bool readFrame(Bytes& frame);
    // Waits `ms` of the printer's clock; false when asked to stop meanwhile.
    bool pause(int ms);
    void send(const Bytes& bytes);
    // Sends the reply's pieces after their delays; false when asked to stop meanwhile.
    bool deliver(const Reply& reply, int speed);

    SimPrinter& printer_;
    LineLog log_;
    int master_ = -1;
    int slaveKeeper_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string slavePath_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    bool pace_ = false;
    int dropUnreadMs_ = 1000;
    std::atomic<std::uint64_t> droppedBytes_{0};
    std::atomic<std::uint64_t> pacedBytes_{0};
    std::atomic<std::int64_t> pacedMicroseconds_{0};
};

}  // namespace toolkr::sim
