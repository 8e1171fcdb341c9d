/*
 * Sends work to the thread owning the application object, running it inline when already there or
 * when no application exists.
 */
#include "platform/WindowThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace toolkr {

namespace {
bool onWindowThread() {
    const auto* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}
}  // namespace

void runOnWindowThread(const std::function<void()>& work) {
    if (onWindowThread()) {
        work();
        return;
    }
    // Blocks until the window thread's event loop has run the work; the check above keeps the
    // window thread from waiting on itself.
    QMetaObject::invokeMethod(QCoreApplication::instance(), work, Qt::BlockingQueuedConnection);
}

void postToWindowThread(std::function<void()> work) {
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

}  // namespace toolkr
