/*
 * Every method takes one mutex, so the code under test may call from any thread while the test
 * reads copies. ask and openFile record the request, then take the next scripted answer or path
 * queued by answer() or choose() in order. They fall back to No or a cancel when the queue is
 * empty. clear empties the records but leaves queued answers and paths.
 */
#include "support/RecordingMessages.h"

#include <QStringList>

namespace toolkr::testing {

void RecordingMessages::error(const QString& text, const QString& title) {
    std::lock_guard lock(mutex_);
    // Fields follow the struct order (kind, title, text), unlike the parameter order (text,
    // title).
    shown_.push_back({Shown::Error, title, text});
}

void RecordingMessages::notice(const QString& text, const QString& title) {
    std::lock_guard lock(mutex_);
    shown_.push_back({Shown::Notice, title, text});
}

bool RecordingMessages::ask(const QString& text, const QString& title) {
    std::lock_guard lock(mutex_);
    // The question is recorded before it is answered, so it appears even when no answer is queued.
    shown_.push_back({Shown::Question, title, text});
    if (answers_.empty()) {
        return false;
    }
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

std::optional<QString> RecordingMessages::openFile(const FileDialogRequest& request) {
    std::lock_guard lock(mutex_);
    dialogs_.push_back(request);
    if (paths_.empty()) {
        return std::nullopt;
    }
    QString path = paths_.front();
    paths_.pop_front();
    return path;
}

std::optional<QString> RecordingMessages::saveFile(const FileDialogRequest& request) {
    // Save dialogs are recorded and answered exactly like open dialogs, from the same path queue,
    // so paths must be queued in the order the dialogs of both kinds appear.
    return openFile(request);
}

void RecordingMessages::beep() {
    std::lock_guard lock(mutex_);
    ++beeps_;
}

void RecordingMessages::answer(bool yes) {
    std::lock_guard lock(mutex_);
    answers_.push_back(yes);
}

void RecordingMessages::choose(const QString& path) {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
}

// Returns a copy, so the caller can iterate without holding the lock.
std::vector<RecordingMessages::Shown> RecordingMessages::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

// Only texts are returned, titles dropped, in the order shown.
QStringList RecordingMessages::errors() const {
    std::lock_guard lock(mutex_);
    QStringList texts;
    for (const auto& box : shown_) {
        if (box.kind == Shown::Error) {
            texts << box.text;
        }
    }
    return texts;
}

QStringList RecordingMessages::notices() const {
    std::lock_guard lock(mutex_);
    QStringList texts;
    for (const auto& box : shown_) {
        if (box.kind == Shown::Notice) {
            texts << box.text;
        }
    }
    return texts;
}

std::vector<FileDialogRequest> RecordingMessages::dialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

int RecordingMessages::beeps() const {
    std::lock_guard lock(mutex_);
    return beeps_;
}

void RecordingMessages::clear() {
    std::lock_guard lock(mutex_);
    shown_.clear();
    dialogs_.clear();
    beeps_ = 0;
}

}  // namespace toolkr::testing
