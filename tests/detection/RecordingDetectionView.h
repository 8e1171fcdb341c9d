/*
 * Stands in for the detection window and records what it is told to show. Each call becomes one
 * "call:argument" line in an ordered list, and the latest lamp and status text are kept beside it.
 * One mutex guards the list, the lamp and the text, so the test thread can read them while the
 * detection thread still writes. Most calls only append a line; ShowLinkState also stores the
 * lamp, and ShowStatusLine only stores text. Readers get copies, never references to the shared
 * list.
 */
#pragma once

#include "detection/DetectionView.h"

#include <QStringList>

#include <mutex>

namespace toolkr::testing {

// Records what detection shows, as "call:argument" lines.
class RecordingDetectionView final : public DetectionView {
  public:
    void ShowDetecting() override { add(QStringLiteral("detecting")); }
    void ShowModelName(const QString& name) override { add(QStringLiteral("model:") + name); }
    void ShowPort(const QString& port) override { add(QStringLiteral("port:") + port); }
    void ShowSpeed(const QString& speed) override { add(QStringLiteral("speed:") + speed); }
    void ShowPortType(const QString& text) override { add(QStringLiteral("portType:") + text); }
    void ShowOfflineModels() override { add(QStringLiteral("offline")); }
    void EnableCheques(bool enabled) override { add(QStringLiteral("cheques:%1").arg(enabled)); }
    // The lamp is always stored and logged as "lamp:N". The status text is replaced only when
    // statusValid is true, so an invalid reading keeps the last good text that status() returns.
    void ShowLinkState(int lamp, const QString& statusText, bool statusValid) override {
        std::lock_guard lock(mutex_);
        lamp_ = lamp;
        if (statusValid) {
            status_ = statusText;
        }
        calls_ << QStringLiteral("lamp:%1").arg(lamp);
    }
    void ShowSearchButton(bool enabled) override { add(QStringLiteral("search:%1").arg(enabled)); }
    // Changes status() without adding a line, so calls() does not show status line updates.
    void ShowStatusLine(const QString& text) override {
        std::lock_guard lock(mutex_);
        status_ = text;
    }

    // Deep copies: the distribution's Qt is not instrumented for ThreadSanitizer, which then
    // cannot see the reference counting that makes sharing a list between threads safe.
    QStringList calls() const {
        std::lock_guard lock(mutex_);
        QStringList copy;
        for (const QString& call : calls_) {
            copy << QString(call.data(), call.size());
        }
        return copy;
    }
    int lamp() const {
        std::lock_guard lock(mutex_);
        return lamp_;
    }
    QString status() const {
        std::lock_guard lock(mutex_);
        return QString(status_.data(), status_.size());
    }

  private:
    // Every plain Show call goes through here, so the list keeps the order the detection thread
    // made the calls in.
    void add(const QString& call) {
        std::lock_guard lock(mutex_);
        calls_ << call;
    }

    mutable std::mutex mutex_;
    QStringList calls_;
    // Stays -1 until the first ShowLinkState, so a test can tell "never shown" from any real lamp
    // value.
    int lamp_ = -1;
    QString status_;
};

}  // namespace toolkr::testing
