#pragma once

#include "platform/PortMap.h"
#include "platform/SerialPort.h"

namespace toolkr {

// A serial device opened through POSIX termios: raw 8N1, no flow control, DTR and RTS on.
class PosixSerialPort final : public SerialPort {
  public:
    // Opens and configures `path`; on failure the result holds the reason.
    static OpenResult open(const std::string& path, int speed);
    ~PosixSerialPort() override;

    long readPiece(std::uint8_t* buffer, std::size_t capacity, int firstByteWaitMs,
                   int intervalMs) override;
    bool writeAll(const std::uint8_t* data, std::size_t size) override;
    bool cts() override;
    bool hasModemLines() const override;
    bool purge() override;
    void interrupt() override;

  private:
    PosixSerialPort(int fd, int wakeRead, int wakeWrite);
    // 1 data ready, 0 silent for `ms`, -1 woken or failed (with *failed set on failure).
    int waitReadable(int ms, bool* failed);

    int fd_;
    int wakeRead_;
    int wakeWrite_;
};

// Opens "COMn" names through a PortMap, and device paths as they are.
class DevicePortOpener final : public PortOpener {
  public:
    explicit DevicePortOpener(const PortMap& map) : map_(map) {}
    OpenResult open(const std::string& name, int speed) override;

  private:
    const PortMap& map_;
};

}  // namespace toolkr
