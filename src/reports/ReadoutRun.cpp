/*
 * Runs a readout worker behind a window. Start locks the listed widgets and shows the progress
 * label, the stop button and a lamp, which a one-second timer blinks while it refreshes the text.
 * The worker's end is queued to this object's thread, where finish waits for the worker, restores
 * the window and calls the done callback once. active_ refuses a second start and keeps wait
 * looping until finish has run.
 */
#include "reports/ReadoutRun.h"

#include "link/Link.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace toolkr {

namespace {
constexpr int kBlinkMs = 1000;
}  // namespace

ReadoutRun::ReadoutRun(Link& link, Clock& clock, QWidget& lamp, QLabel& progress,
                       QPushButton& stopButton, std::vector<QWidget*> locked)
    : worker_(link),
      clock_(clock),
      lamp_(lamp),
      progress_(progress),
      stopButton_(stopButton),
      locked_(std::move(locked)) {
    blink_.setInterval(kBlinkMs);
    connect(&blink_, &QTimer::timeout, this, [this] { tick(); });
    connect(&stopButton_, &QPushButton::clicked, this, [this] { stop(); });
    // The stop button and the lamp stay hidden until a run starts.
    stopButton_.setVisible(false);
    lamp_.setVisible(false);
}

ReadoutRun::~ReadoutRun() {
    // Waits until finish has run, so no queued finish or running worker outlives this object.
    stop();
    wait();
}

bool ReadoutRun::start(ReadoutWorker::Work work, bool stoppable, std::function<void()> done) {
    if (active_) {
        return false;
    }
    const bool started = worker_.start(std::move(work), [this] {
        // Queued, so finish and its widget changes run on this object's thread, not on the thread
        // that ends the work.
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    });
    if (!started) {
        // When the worker refuses, the window is left untouched and done is never called.
        return false;
    }
    active_ = true;
    done_ = std::move(done);
    for (QWidget* widget : locked_) {
        widget->setEnabled(false);
    }
    text_.emplace(clock_.tickMs());
    progress_.clear();
    progress_.setVisible(true);
    stopButton_.setVisible(stoppable);
    stopButton_.setEnabled(stoppable);
    lamp_.setVisible(true);
    blink_.start();
    return true;
}

void ReadoutRun::stop() {
    if (active_) {
        worker_.stop();
        // The run goes on until the worker ends; the disabled button keeps a second stop from
        // being asked.
        stopButton_.setEnabled(false);
    }
}

void ReadoutRun::tick() {
    lamp_.setVisible(!lamp_.isVisible());
    if (text_) {
        progress_.setText(text_->update(clock_.tickMs(), worker_.progress()));
    }
}

void ReadoutRun::wait() {
    while (active_) {
        // Spins the event loop without user input so the queued finish can run and clear active_.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    worker_.wait();
}

void ReadoutRun::finish() {
    // The worker has ended before the last progress is read.
    worker_.wait();
    blink_.stop();
    lamp_.setVisible(false);
    if (text_) {
        progress_.setText(text_->update(clock_.tickMs(), worker_.progress()));
    }
    text_.reset();
    stopButton_.setVisible(false);
    for (QWidget* widget : locked_) {
        widget->setEnabled(true);
    }
    // Cleared before done runs, and done_ is emptied by the exchange, so done may start a new run
    // without it being refused or losing its own callback.
    active_ = false;
    if (std::function<void()> done = std::exchange(done_, {})) {
        done();
    }
}

}  // namespace toolkr
