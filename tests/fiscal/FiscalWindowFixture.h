#pragma once

#include "fiscal/TfmFiscal.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessages.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace toolkr::testing {

// The fiscal window over a session whose link reaches a simulated printer inside the process,
// with recorded boxes and waits twenty times faster than real time. The printer is
// connected and identified as detection would leave it.
class FiscalWindowTest : public ::testing::Test {
  protected:
    // `simulatedModel`: the model the simulated printer is made as (the tool's view of it is
    // set apart, by setPrinter).
    explicit FiscalWindowTest(int simulatedModel = ModelKR35H)
        : simulated(simulatedModel),
          opener(simulated, "COM1"),
          session(clock, messages, settings, opener) {}

    void SetUp() override {
        simulated.setPrintDuration(std::chrono::milliseconds(0));
        ASSERT_EQ(session.printer.link.OpenPort("COM1", 9600), 0)
            << session.printer.link.lastOpenError();
        setPrinter(ModelKR35H, 10400, true);
        session.printer.link.printer().setConnected(true);
    }

    // Builds the window with the start-up switches as set in `session.options`.
    TfmFiscal& window() {
        if (!fiscalWindow) {
            fiscalWindow = std::make_unique<TfmFiscal>(session, &mainWindow);
        }
        return *fiscalWindow;
    }

    void setPrinter(int model, int firmware, bool identified) {
        session.printer.link.printer().update([&](PrinterInfo& info) {
            info.model = model;
            info.firmwareVersion = firmware;
            info.identified = identified;
        });
    }

    template <typename T = QWidget>
    static T* control(QWidget& root, const char* name) {
        T* found = root.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void click(QWidget& root, const char* name) {
        if (auto* button = control<QAbstractButton>(root, name)) {
            button->click();
        }
    }

    // The FS frames the printer received since the last call, register reads left out.
    std::vector<Bytes> sentSteps() {
        std::vector<Bytes> steps;
        for (const Bytes& frame : simulated.receivedFrames()) {
            if (frame.size() >= 3 && frame[0] == kFs && frame[1] != 'R') {
                steps.push_back(frame);
            }
        }
        simulated.clearReceivedFrames();
        return steps;
    }

    ScaledClock clock{20};
    RecordingMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter simulated;
    sim::SimPortOpener opener;
    Session session;
    QWidget mainWindow;
    std::unique_ptr<TfmFiscal> fiscalWindow;  // last: hidden and gone before the link closes
};

}  // namespace toolkr::testing
