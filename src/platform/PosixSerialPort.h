#pragma once

#include "platform/PortMap.h"
#include "platform/SerialPort.h"

#include <optional>

namespace toolkr {

// A serial device opened through POSIX termios: raw 8N1, no flow control, DTR and RTS on.
class PosixSerialPort final : public SerialPort {
  public:
    // Opens and configures `path`; on failure the result holds the reason. The line's
    // silence is measured on `clock`.
    static OpenResult open(const std::string& path, int speed, Clock& clock);
    ~PosixSerialPort() override;

    long readPiece(std::uint8_t* buffer, std::size_t capacity, int intervalMs) override;
    bool writeAll(const std::uint8_t* data, std::size_t size) override;
    bool cts() override;
    bool hasModemLines() const override;
    bool purge() override;
    void interrupt() override;

  private:
    PosixSerialPort(int fd, int wakeRead, int wakeWrite, Clock& clock);
    // 1 data ready, 0 silent up to the clock's `deadlineMs` (none when unset), -1 woken or
    // failed (with *failed set on failure).
    int waitReadable(std::optional<std::int64_t> deadlineMs, bool* failed);

    Clock& clock_;
    int fd_;
    int wakeRead_;
    int wakeWrite_;
};

// Opens "COMn" names through a PortMap, and device paths as they are.
class DevicePortOpener final : public PortOpener {
  public:
    explicit DevicePortOpener(const PortMap& map) : map_(map) {}
    OpenResult open(const std::string& name, int speed, Clock& clock) override;

  private:
    const PortMap& map_;
};

}  // namespace toolkr
