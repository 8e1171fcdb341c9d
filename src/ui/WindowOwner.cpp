#include "ui/WindowOwner.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace toolkr {

WindowOwner::WindowOwner(QWidget* window, QWidget* owner, QPoint offset)
    : QObject(window), window_(window), owner_(owner), offset_(offset) {}

WindowOwner* WindowOwner::attach(QWidget* window, QWidget* owner, QPoint offset) {
    // The owner is disabled while the window shows: the window manager must treat it as
    // modal too, or it may raise the dead owner above it.
    window->setWindowModality(Qt::WindowModal);
    auto* filter = new WindowOwner(window, owner, offset);
    window->installEventFilter(filter);
    return filter;
}

WindowOwner::~WindowOwner() {
    release();
}

void WindowOwner::setOwner(QWidget* owner) {
    if (owner != owner_) {
        release();
        owner_ = owner;
    }
}

void WindowOwner::release() {
    if (holding_ && !owner_.isNull()) {
        owner_->setEnabled(true);
    }
    holding_ = false;
}

bool WindowOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && !owner_.isNull() && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            owner_->setEnabled(false);
            holding_ = true;
            standAbove(*window_, *owner_);
            placeOnScreen(window_, owner_->pos() + offset_);
        } else if (event->type() == QEvent::Hide) {
            release();
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowOwner::standAbove(QWidget& window, QWidget& owner) {
    // Transient for the opener's window (not a Qt child: the windows are owned elsewhere), so
    // the window manager keeps it above the opener. The Show event comes before the window
    // is mapped, so the hint is in place when it appears.
    QWindow* handle = window.windowHandle();
    QWidget* ownerWindow = owner.window();
    ownerWindow->winId();  // makes sure the opener has its platform window
    if (handle != nullptr) {
        handle->setTransientParent(ownerWindow->windowHandle());
    }
}

void placeOnScreen(QWidget* window, QPoint position) {
    const QScreen* screen = QGuiApplication::screenAt(position);
    if (screen == nullptr) {
        screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        window->move(position);
        return;
    }
    const QRect available = screen->availableGeometry();
    // The frame (title bar and borders) counts; before the first showing it is not known yet
    // and the client size stands in for it.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    const int x = std::clamp(position.x(), available.left(),
                             std::max(available.left(), available.right() + 1 - frame.width()));
    const int y = std::clamp(position.y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - frame.height()));
    window->move(x, y);
}

}  // namespace toolkr
