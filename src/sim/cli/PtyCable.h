#pragma once

#include "sim/PtyPrinterServer.h"
#include "sim/SimControl.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace toolkr::sim {

class SimPrinter;

// The printer's cable on a pseudo-terminal: the server answering on it and the symbolic link
// (--link) the tool opens. Unplugging closes the terminal and removes the link, as a USB
// adapter pulled out takes its device with it; replugging makes a new terminal and points
// the same link at it.
class PtyCable final : public SimCable {
  public:
    PtyCable(SimPrinter& printer, std::string linkPath, LineLog log);
    ~PtyCable() override;

    // The first plugging in; false with the reason.
    bool plugIn(QString& problem);
    // Unplugs for good (at the end of the program).
    void pullOut();
    std::string slavePath() const;
    // Before plugIn(): every terminal of this cable carries speed/10 bytes per second.
    void setPace(bool pace) { pace_ = pace; }
    // Before plugIn(): what the tool leaves unread for `ms` is lost.
    void setDropUnread(int ms) { dropUnreadMs_ = ms; }
    // Bytes lost so far on the current terminal.
    std::uint64_t droppedBytes() const;
    // The rate the paced line held while the current terminal is plugged in: "N bytes/s".
    QString heldRate() const;

    bool unplug(QString& problem) override;
    bool replug(QString& problem) override;

  private:
    bool plugInLocked(QString& problem);

    SimPrinter& printer_;
    const std::string linkPath_;
    const LineLog log_;
    mutable std::mutex mutex_;
    std::unique_ptr<PtyPrinterServer> server_;
    std::string slavePath_;
    bool pace_ = false;
    int dropUnreadMs_ = 1000;
};

}  // namespace toolkr::sim
