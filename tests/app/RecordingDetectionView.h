/*
 * Records what the detection view is asked to show, for tests to read back. Most calls append a
 * "call:argument" line through add(). Lamp and status calls also keep the latest lamp and status
 * text. Every member takes one mutex, so writes from a detection thread and reads from the test do
 * not race.
 */
#pragma once

#include "app/DetectionView.h"

#include <QStringList>

#include <mutex>

namespace toolkr::testing {

// Records what detection shows, as "call:argument" lines.
class RecordingDetectionView final : public DetectionView {
  public:
    void showDetecting() override { add(QStringLiteral("detecting")); }
    void showModelName(const QString& name) override { add(QStringLiteral("model:") + name); }
    void showPort(const QString& port, const QString& speed) override {
        add(QStringLiteral("port:%1 %2").arg(port, speed));
    }
    void showPortType(const QString& text) override { add(QStringLiteral("portType:") + text); }
    void showOffline() override { add(QStringLiteral("offline")); }
    void enableModelFeatures(int model) override { add(QStringLiteral("features:%1").arg(model)); }
    // Only the lamp number goes into the call list; the status text is kept only when it is valid.
    void ShowLinkState(int lamp, const QString& statusText, bool statusValid) override {
        std::lock_guard lock(mutex_);
        lamp_ = lamp;
        if (statusValid) {
            status_ = statusText;
        }
        calls_ << QStringLiteral("lamp:%1").arg(lamp);
    }
    void ShowSearchButton(bool enabled) override { add(QStringLiteral("search:%1").arg(enabled)); }
    // Sets the status text without adding a call line.
    void showStatusLine(const QString& text) override {
        std::lock_guard lock(mutex_);
        status_ = text;
    }

    // Returns a copy made under the lock, so later calls do not change what the test holds.
    QStringList calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    int lamp() const {
        std::lock_guard lock(mutex_);
        return lamp_;
    }
    QString status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }

  private:
    void add(const QString& call) {
        std::lock_guard lock(mutex_);
        calls_ << call;
    }

    // It is mutable so the const getters can lock it.
    mutable std::mutex mutex_;
    QStringList calls_;
    // Stays -1 until any lamp is shown.
    int lamp_ = -1;
    QString status_;
};

}  // namespace toolkr::testing
