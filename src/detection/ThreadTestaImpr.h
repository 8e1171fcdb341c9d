#pragma once

#include "detection/Detector.h"
#include "link/LinkTurn.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <thread>

namespace toolkr {

class DetectionView;
class Link;
struct ModelEntry;

// Speeds in the order detection tries them on each port.
inline constexpr int kDetectionSpeeds[] = {9600, 38400, 57600, 115200, 19200, 230400};

// The ports "COM1".."COM32" that can be opened, in order.
QStringList EnumeratePorts(Link& link);

// Finds the port and speed where a printer of the family answers, identifies it and shows
// the result. 0 when found, 1 otherwise (also when `stopRequested` turns true).
int DetectPrinter(Link& link, DetectionView& view, const std::atomic<bool>& stopRequested);

// The search itself, over the given ports and speeds, in order.
int FindPrinter(Link& link, const QStringList& ports, std::span<const int> speeds,
                DetectionView& view, const std::atomic<bool>& stopRequested);

// Printer detection, then the watch over the printer: when CTS changes (on a port without
// modem lines: every kHeartbeatMs) it polls the status, turns the lamp red when the printer
// no longer answers and detects again when it answers after a loss. Offline mode when no
// printer is found.
class ThreadTestaImpr final : public Detector {
  public:
    // The status poll's interval where CTS cannot be read.
    static constexpr std::int64_t kHeartbeatMs = 2000;

    // `tablesStale` runs on this thread when a printer was found and when it stopped
    // answering: the fiscal windows' code tables must be read again.
    ThreadTestaImpr(Link& link, DetectionView& view, std::function<void()> tablesStale = {});
    ~ThreadTestaImpr() override;
    ThreadTestaImpr(const ThreadTestaImpr&) = delete;
    ThreadTestaImpr& operator=(const ThreadTestaImpr&) = delete;

    void start() override;
    // Asks the thread to end and waits for it: within about 100 ms when idle, or after the
    // exchange in progress.
    void stop() override;
    bool running() const { return thread_.joinable(); }

  private:
    void run();
    void monitor(bool& lost);
    void waitForCtsChange(bool lost);
    void waitForHeartbeat(bool lost);
    void waitOffline();
    // The link's turn, waiting while another operation holds it; nothing once asked to stop.
    std::optional<LinkTurn> turnUnlessStopped();
    QString foundStatusText() const;

    Link& link_;
    DetectionView& view_;
    std::function<void()> tablesStale_;
    std::atomic<bool> stopRequested_{false};
    std::optional<int> savedMacroState_;
    int lastCts_ = 0;
    std::thread thread_;
};

}  // namespace toolkr
