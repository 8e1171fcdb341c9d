#pragma once

// What the two readout windows share while a readout runs: the worker holding the link, the
// activity lamp blinking every second, the progress label, and "Interromper".

#include "reports/ReadoutProgressText.h"
#include "reports/ReadoutWorker.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace toolkr {

class Clock;
class Link;

class ReadoutRun final : public QObject {
  public:
    // `lamp` blinks, `progress` shows the progress, `stopButton` stops a download; the
    // buttons in `locked` stay disabled while the readout runs.
    ReadoutRun(Link& link, Clock& clock, QWidget& lamp, QLabel& progress, QPushButton& stopButton,
               std::vector<QWidget*> locked);
    // Stops a running readout as "Interromper" does and waits for its worker.
    ~ReadoutRun() override;

    // Starts `work` on the worker; `done` runs on the window thread after it ended. A
    // download (`stoppable`) shows "Interromper". False when the link is busy (told).
    bool start(ReadoutWorker::Work work, bool stoppable, std::function<void()> done = {});
    void stop();
    bool running() const { return active_; }
    // Until the running readout has ended, serving the window thread meanwhile.
    void wait();

  private:
    void tick();
    void finish();

    ReadoutWorker worker_;
    Clock& clock_;
    QWidget& lamp_;
    QLabel& progress_;
    QPushButton& stopButton_;
    std::vector<QWidget*> locked_;
    QTimer blink_;
    std::optional<ReadoutProgressText> text_;
    std::function<void()> done_;
    bool active_ = false;
};

}  // namespace toolkr
