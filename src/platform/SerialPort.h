#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace toolkr {

class Clock;

// One open serial line. Reads happen on the link's reader thread while any thread writes.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Waits for a first byte without limit, then keeps reading until the line has been silent
    // for `intervalMs` of the port's clock or `capacity` bytes have come: one read, one
    // delivery. Returns the byte count, 0 when interrupt() was called before any byte came,
    // -1 when the line failed (device gone, peer closed).
    virtual long readPiece(std::uint8_t* buffer, std::size_t capacity, int intervalMs) = 0;
    // Blocks until the whole frame has been accepted by the driver.
    virtual bool writeAll(const std::uint8_t* data, std::size_t size) = 0;
    // CTS modem line; a device that cannot report modem lines reads as on.
    virtual bool cts() = 0;
    // False for a device that cannot report modem lines (a pseudo-terminal): its CTS
    // reads as on and says nothing about the printer's power.
    virtual bool hasModemLines() const { return true; }
    // Discards the driver's input and output queues.
    virtual bool purge() = 0;
    // Wakes a readPiece that is waiting, or the next one to wait; safe from any thread.
    virtual void interrupt() = 0;
};

struct OpenResult {
    std::unique_ptr<SerialPort> port;
    std::string error;  // why it could not be opened, for the user
};

// Opens the ports the tool knows by name ("COM1".."COM32", or a device path). The port's
// timed waits run on `clock`, which must outlive it.
class PortOpener {
  public:
    virtual ~PortOpener() = default;
    virtual OpenResult open(const std::string& name, int speed, Clock& clock) = 0;
};

}  // namespace toolkr
