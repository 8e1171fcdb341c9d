#pragma once

#include "app/TfmMain.h"
#include "detection/Detector.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "support/RecordingMessages.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace toolkr::testing {

// Waits 100 times faster than real time and tells the PC time the test sets.
class TestClock final : public Clock {
  public:
    std::int64_t tickMs() const override { return scaled_.tickMs(); }
    void sleepMs(std::int64_t ms) override { scaled_.sleepMs(ms); }
    std::chrono::microseconds realSpan(std::int64_t ms) const override {
        return scaled_.realSpan(ms);
    }
    QDateTime now() const override { return now_; }

    QDateTime now_ = QDateTime(QDate(2024, 3, 10), QTime(14, 30, 5));

  private:
    ScaledClock scaled_{100};
};

// Records when the main window stops and starts it; `onStart` and `onStop` run inside.
class RecordingDetector final : public Detector {
  public:
    explicit RecordingDetector(std::vector<std::string>& events) : events_(events) {}
    void start() override {
        events_.push_back("start");
        if (onStart) {
            onStart();
        }
    }
    void stop() override {
        events_.push_back("stop");
        if (onStop) {
            onStop();
        }
    }

    std::function<void()> onStart;
    std::function<void()> onStop;

  private:
    std::vector<std::string>& events_;
};

// A main window over a session with recorded boxes, settings in memory and no port open.
class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest() : opener(map), session(clock, messages, settings, opener), window(session) {}

    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Replaces the offline stand-in by a detector that records its calls.
    RecordingDetector& recordDetector() {
        auto detector = std::make_unique<RecordingDetector>(detectorEvents);
        RecordingDetector& recorded = *detector;
        window.setDetector(std::move(detector));
        detectorEvents.clear();
        return recorded;
    }

    void setConnection(int portType, int model) {
        session.printer.link.printer().update([&](PrinterInfo& info) {
            info.portType = portType;
            info.model = model;
        });
    }

    TestClock clock;
    RecordingMessages messages;
    MemorySettingsStore settings;
    PortMap map;
    DevicePortOpener opener;
    Session session;
    std::vector<std::string> detectorEvents;  // outlives the window, which stops its detector
    TfmMain window;
};

}  // namespace toolkr::testing
