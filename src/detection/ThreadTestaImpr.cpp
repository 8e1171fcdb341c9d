/*
 * Finds the printer by trying each openable port at each detection speed until a model identifies
 * itself, then watches it from a background thread. The thread's loop searches while no printer is
 * connected, and once one is found it shows the lamp, calls tablesStale_ and restores any saved
 * macro state. While connected, monitor waits for a CTS change or a heartbeat, then polls the
 * status under the link's turn to mark a loss or to trigger a new search. stopRequested_ is shared
 * with the search and every wait, so stop() can end any of them; a failed search leaves the thread
 * idle in offline mode until stopped.
 */
#include "detection/ThreadTestaImpr.h"

#include "detection/DetectionView.h"
#include "detection/Identification.h"
#include "detection/OfflineMode.h"
#include "link/CmdKR11.h"
#include "link/Models.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"

namespace toolkr {

namespace {
const QString kUnknownSerial = QStringLiteral("????????");
}

// A port is listed only when OpenPort returns 0; if no port opens, the list is empty and
// FindPrinter then returns 1 without trying anything.
QStringList EnumeratePorts(Link& link) {
    QStringList ports;
    for (int n = 1; n <= PortMap::kPortCount; ++n) {
        const std::string name = PortMap::portName(n);
        if (link.OpenPort(name, 9600, true) == 0) {
            ports << QString::fromStdString(name);
        }
    }
    return ports;
}

// The model is cleared first, so a search that fails leaves no model from an earlier detection.
int DetectPrinter(Link& link, DetectionView& view, const std::atomic<bool>& stopRequested) {
    link.printer().update([](PrinterInfo& info) {
        info.model = ModelNone;
        info.modelCode.clear();
    });
    const QStringList ports = EnumeratePorts(link);
    return FindPrinter(link, ports, kDetectionSpeeds, view, stopRequested);
}

// Ports are the outer loop and speeds the inner one, and the first model that identifies itself
// wins: two ports give up to twelve attempts, each failed one closed and followed by 50 ms. A stop
// request, or a port that no longer opens, ends the whole search with 1 rather than skipping to
// the next port.
int FindPrinter(Link& link, const QStringList& ports, std::span<const int> speeds,
                DetectionView& view, const std::atomic<bool>& stopRequested) {
    view.ShowDetecting();
    const ModelEntry* model = nullptr;
    QString foundPort;
    int foundSpeed = 0;
    for (const QString& port : ports) {
        for (const int speed : speeds) {
            if (stopRequested) {
                return 1;
            }
            if (link.OpenPort(port.toStdString(), speed) != 0) {
                return 1;
            }
            link.ReadCts();
            // Purging before IdentifyModel keeps bytes left on the line from being read as its
            // answer.
            link.PurgePort();
            model = IdentifyModel(link, WaitShort);
            if (model != nullptr) {
                foundPort = port;
                foundSpeed = speed;
                view.ShowModelName(QString::fromUtf8(model->name.data(),
                                                     static_cast<qsizetype>(model->name.size())));
                // Breaking out of both loops skips ClosePort, so the port stays open at the found
                // speed for the identity read and the watch that follow.
                break;
            }
            link.ClosePort();
            link.clock().sleepMs(50);
        }
        if (model != nullptr) {
            break;
        }
    }
    if (model == nullptr) {
        return 1;
    }
    view.ShowPort(foundPort);
    view.ShowSpeed(QString::number(foundSpeed));
    if (!stopRequested) {
        view.EnableCheques(model->number == ModelKR2400 || model->number == ModelOrbe3);
    }
    // Fills the printer info that foundStatusText and the port type display read; the port type is
    // shown only when this left it non-empty.
    ReadPrinterIdentity(link);
    const PrinterInfo info = link.printer().snapshot();
    if (!info.portTypeText.empty()) {
        view.ShowPortType(QString::fromUtf8(info.portTypeText.c_str()));
    }
    return 0;
}

ThreadTestaImpr::ThreadTestaImpr(Link& link, DetectionView& view, std::function<void()> tablesStale)
    : link_(link), view_(view), tablesStale_(std::move(tablesStale)) {}

ThreadTestaImpr::~ThreadTestaImpr() {
    stop();
}

// Stopping first joins any running thread; clearing the flag after that matters, because stop()
// sets it and a new thread would otherwise exit at once.
void ThreadTestaImpr::start() {
    stop();
    stopRequested_ = false;
    thread_ = std::thread(&ThreadTestaImpr::run, this);
}

// A thread never started, or already joined, makes this a no-op. After the join the serial is
// reset to unknown, so a later start shows no stale printer.
void ThreadTestaImpr::stop() {
    if (!thread_.joinable()) {
        return;
    }
    stopRequested_ = true;
    thread_.join();
    link_.printer().update(
        [](PrinterInfo& info) { info.serialNumber = kUnknownSerial.toStdString(); });
    view_.ShowStatusLine(QStringLiteral(" Núm. Série ECF: ") + kUnknownSerial);
}

QString ThreadTestaImpr::foundStatusText() const {
    const PrinterInfo info = link_.printer().snapshot();
    return QStringLiteral(" Núm. Série: ") + QString::fromLatin1(info.serialNumber.c_str()) +
           QStringLiteral("    SB: V.") + QString::fromLatin1(info.firmwareText.c_str()) +
           QStringLiteral("    Núm. ECF: ") + QString::fromLatin1(info.ecfNumber.c_str());
}

void ThreadTestaImpr::run() {
    PrinterState& printer = link_.printer();
    printer.setConnected(false);
    bool lost = false;
    view_.ShowLinkState(LampRed, {}, false);
    view_.ShowSearchButton(false);
    link_.clock().sleepMs(200);

    while (!stopRequested_) {
        if (!printer.connected()) {
            // The turn is held through the whole search so no other operation uses the link while
            // ports are being opened and probed.
            std::optional<LinkTurn> turn = turnUnlessStopped();
            if (!turn) {
                return;
            }
            if (DetectPrinter(link_, view_, stopRequested_) != 0) {
                // The turn is released before entering offline mode, so other operations can use
                // the link while this thread waits to be stopped.
                turn.reset();
                if (stopRequested_) {
                    return;
                }
                view_.ShowLinkState(LampRed, QStringLiteral(" Núm. Série: ") + kUnknownSerial,
                                    true);
                ShowOfflineMode(view_);
                waitOffline();
                return;
            }
            printer.setConnected(true);
            // CTS is recorded right after detection, so waitForCtsChange compares against the
            // state the printer had when it was found.
            lastCts_ = link_.ReadCts();
            if (tablesStale_) {
                tablesStale_();
            }
            StatusNibbles status{};
            CmdKR11::PollStatus(link_, status, WaitMedium);
            const bool yellow = statusBitSet(status, kNibbleLamp, kBitYellowLamp);
            view_.ShowSearchButton(true);
            view_.ShowLinkState(yellow ? LampYellow : LampGreen, foundStatusText(), true);
            // Set only in monitor when the printer stopped answering; restoring it here resumes
            // the macro state that the loss switched to idle.
            if (savedMacroState_) {
                link_.MacroState() = *savedMacroState_;
                savedMacroState_.reset();
            }
        } else {
            monitor(lost);
        }
        link_.clock().sleepMs(100);
    }
}

void ThreadTestaImpr::waitForCtsChange(bool lost) {
    // Wait for the printer to be switched off or on: CTS differs from its last known state
    // (kept from the detection on, so a change right after it is not missed). A line that
    // failed ends the wait once, so its loss shows; then only a new search helps.
    while (!stopRequested_ && link_.ReadCts() == lastCts_ && !(link_.lineFailed() && !lost)) {
        link_.clock().sleepMs(100);
    }
}

void ThreadTestaImpr::waitForHeartbeat(bool lost) {
    // No CTS to watch (pseudo-terminals, some USB adapters): the status poll at a regular
    // interval is the heartbeat. A failed line calls the poll early, as with CTS.
    for (std::int64_t waited = 0; waited < kHeartbeatMs && !stopRequested_; waited += 100) {
        if (link_.lineFailed() && !lost) {
            return;
        }
        link_.clock().sleepMs(100);
    }
}

// `lost` lives in run() across calls: false while the printer answers, true from the first silent
// poll until an answer comes.
void ThreadTestaImpr::monitor(bool& lost) {
    if (link_.hasModemLines()) {
        waitForCtsChange(lost);
    } else {
        waitForHeartbeat(lost);
    }
    if (stopRequested_) {
        return;
    }
    // Another operation on the link: its exchanges tell whether the printer answers. The
    // change stays unseen until its turn ends, so the poll runs then; a heartbeat skipped
    // this way is no silence.
    std::optional<LinkTurn> turn = link_.tryTurn();
    if (!turn) {
        return;
    }
    // Taken under the turn, so the next wait compares against the line as it is now and a change
    // during the poll is not counted twice.
    lastCts_ = link_.ReadCts();
    StatusNibbles status{};
    if (CmdKR11::PollStatus(link_, status, WaitMedium)) {
        // An answer after a loss does not just relight the lamp: the port is closed and the
        // printer marked disconnected so run() identifies it again, as it may be another printer
        // or speed.
        if (lost) {
            lost = false;
            link_.printer().setConnected(false);
            link_.ClosePort();
            return;  // the next pass detects again
        }
        const bool yellow = statusBitSet(status, kNibbleLamp, kBitYellowLamp);
        view_.ShowSearchButton(true);
        view_.ShowLinkState(yellow ? LampYellow : LampGreen, {}, false);
        return;
    }
    if (lost) {
        return;  // still silent (every heartbeat asks again): the loss is already shown
    }
    link_.printer().update(
        [](PrinterInfo& info) { info.serialNumber = kUnknownSerial.toStdString(); });
    if (tablesStale_) {
        tablesStale_();
    }
    // The macro state is saved once per loss and forced to idle; run() restores it after the next
    // successful detection.
    savedMacroState_ = link_.MacroState().load();
    link_.MacroState() = MacroIdle;
    lost = true;
    view_.ShowLinkState(LampRed, QStringLiteral(" Núm. Série: ") + kUnknownSerial, true);
}

// Retries every 50 ms; the returned turn is held by the caller until it is reset or goes out of
// scope.
std::optional<LinkTurn> ThreadTestaImpr::turnUnlessStopped() {
    while (!stopRequested_) {
        if (std::optional<LinkTurn> turn = link_.tryTurn()) {
            return turn;
        }
        link_.clock().sleepMs(50);
    }
    return std::nullopt;
}

// Nothing is polled here; run() returns once stop() sets the flag.
void ThreadTestaImpr::waitOffline() {
    while (!stopRequested_) {
        link_.clock().sleepMs(100);
    }
}

}  // namespace toolkr
