#include "ui/WindowOwner.h"

#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace toolkr {

WindowOwner::WindowOwner(QWidget* window, QWidget* owner, QPoint offset)
    : QObject(window), window_(window), owner_(owner), offset_(offset) {}

void WindowOwner::attach(QWidget* window, QWidget* owner, QPoint offset) {
    window->installEventFilter(new WindowOwner(window, owner, offset));
}

bool WindowOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && !owner_.isNull() && !event->spontaneous()) {
        if (event->type() == QEvent::Show) {
            owner_->setEnabled(false);
            window_->move(owner_->pos() + offset_);
        } else if (event->type() == QEvent::Hide) {
            owner_->setEnabled(true);
        }
    }
    return QObject::eventFilter(watched, event);
}

void fillList(QComboBox* list, const CodedList& entries, int preferred) {
    bool same = list->count() == static_cast<int>(entries.size());
    for (int i = 0; same && i < list->count(); ++i) {
        same = list->itemText(i) == entries[static_cast<std::size_t>(i)].text;
    }
    if (same) {
        return;
    }
    list->clear();
    for (const CodedEntry& entry : entries) {
        list->addItem(entry.text);
    }
    list->setCurrentIndex(preferred < list->count() ? preferred : -1);
}

}  // namespace toolkr
