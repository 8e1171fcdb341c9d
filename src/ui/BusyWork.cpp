#include "ui/BusyWork.h"

#include "link/Link.h"
#include "link/LinkTurn.h"

#include <QCoreApplication>
#include <QWidget>

#include <optional>
#include <utility>

namespace toolkr {

BusyWork::BusyWork(QWidget& window, Link& link) : window_(window), link_(link) {}

BusyWork::~BusyWork() {
    done_ = {};  // the window is going: its end is not shown
    wait();
}

bool BusyWork::start(const QString& what, std::function<void(LinkTurn&)> work,
                     std::function<void()> done) {
    if (running_) {
        return false;
    }
    std::optional<LinkTurn> turn = link_.turnOrTell();
    if (!turn) {
        return false;
    }
    done_ = std::move(done);
    title_ = window_.windowTitle();
    window_.setWindowTitle(title_ + QStringLiteral(" - ") + what);
    window_.setCursor(Qt::WaitCursor);
    // Nothing else of the window runs meanwhile (a macro stop, another exchange), as when the
    // work ran on the window thread; the viewer and the other windows stay usable.
    window_.setEnabled(false);
    running_ = true;
    turn->handOver();
    thread_ = std::thread([this, work = std::move(work), held = std::move(turn)]() mutable {
        held->adopt();
        work(*held);
        held.reset();
        // Queued to this object: dropped if the window (and this) is gone by then, which
        // the destructor's wait rules out anyway.
        QMetaObject::invokeMethod(
            this, [this] { finish(); }, Qt::QueuedConnection);
    });
    return true;
}

bool BusyWork::runAndWait(const QString& what, std::function<void(LinkTurn&)> work) {
    if (!start(what, std::move(work))) {
        return false;
    }
    // User input reaches only the windows that are not disabled or blocked: the viewer, for one.
    while (running_) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
    return true;
}

void BusyWork::wait() {
    // The end comes as a queued call, which wakes the wait; a box the worker asks for is
    // answered here meanwhile.
    while (running_) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::WaitForMoreEvents);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void BusyWork::finish() {
    running_ = false;
    if (thread_.joinable()) {
        thread_.join();
    }
    window_.setEnabled(true);
    window_.unsetCursor();
    window_.setWindowTitle(title_);
    if (std::function<void()> done = std::exchange(done_, {})) {
        done();
    }
}

}  // namespace toolkr
