#pragma once

#include "platform/SerialPort.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace toolkr::sim {

class SimPrinter;
struct SimLine;
struct Reply;

// The tool's end of the in-process line to a simulated printer. The speed it was opened at
// is the line speed the printer sees; CTS is the printer's power.
class SimPort final : public SerialPort {
  public:
    SimPort(std::shared_ptr<SimLine> line, std::uint64_t session, int speed);
    ~SimPort() override;

    long readPiece(std::uint8_t* buffer, std::size_t capacity, int intervalMs) override;
    bool writeAll(const std::uint8_t* data, std::size_t size) override;
    bool cts() override;
    bool hasModemLines() const override { return true; }
    bool purge() override;
    void interrupt() override;

  private:
    std::shared_ptr<SimLine> line_;
    std::uint64_t session_;
    int speed_;
};

// Places one simulated printer at a port name ("COM1" .. "COM32"). Opening that name gives a
// SimPort; any other name goes to `fallback`, or fails as a missing port when there is none.
// The printer answers on a thread of its own, which lives as long as the opener; `printer`
// must outlive it. One tool at a time may hold the port open, as with a real serial port.
// The line runs on the printer's clock; give the printer the tool's clock to share one time.
class SimPortOpener final : public PortOpener {
  public:
    SimPortOpener(SimPrinter& printer, std::string portName = "COM1",
                  PortOpener* fallback = nullptr);
    ~SimPortOpener() override;
    SimPortOpener(const SimPortOpener&) = delete;
    SimPortOpener& operator=(const SimPortOpener&) = delete;

    OpenResult open(const std::string& name, int speed, Clock& clock) override;

    // The most the line holds for the tool: a streamed answer waits for the tool to read, as
    // a serial line's own buffer does.
    static constexpr std::size_t kLineCapacity = 64 * 1024;

    const std::string& portName() const { return portName_; }
    SimPrinter& printer() { return printer_; }

  private:
    void serve();
    // Sends the reply's pieces to `session` from `sendAt` on, with the line locked; true
    // when the opener is stopping.
    bool deliver(const Reply& reply, std::uint64_t session, std::int64_t sendAt,
                 std::unique_lock<std::mutex>& lock);

    SimPrinter& printer_;
    std::string portName_;
    PortOpener* fallback_;
    std::shared_ptr<SimLine> line_;
    std::thread thread_;
};

}  // namespace toolkr::sim
