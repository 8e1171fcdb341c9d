#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace toolkr::testing {

// A pseudo-terminal pair: the tool opens slavePath() as its serial port, the test plays the
// printer on the master side. The pair keeps one slave descriptor of its own open so that the
// master never sees a hang-up while the tool closes and reopens the port.
class PtyPair {
  public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    // Bytes that arrive on the master within `timeoutMs` (stops after `quietMs` of silence).
    std::vector<std::uint8_t> read(int timeoutMs, int quietMs = 30);
    void write(const std::vector<std::uint8_t>& bytes);
    void write(const std::string& bytes);
    // The line speed the tool set, in bit/s (0 when unknown).
    int lineSpeed() const;
    // Raw termios flags as the peer sees them.
    bool rawEightNoParity() const;
    // Closes the printer's side for good, as if the device had gone.
    void hangUp();
    // True when any descriptor other than the pair's own holds the slave's exclusive lock.
    bool slaveLockedByOthers() const;

  private:
    int master_ = -1;
    int slaveKeeper_ = -1;
    std::string slavePath_;
};

}  // namespace toolkr::testing
