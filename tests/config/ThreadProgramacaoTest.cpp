// The worker of "Enviar Dados" without its window: the turn it holds, the turn it lends to
// the taxpayer window, its stop and its end.

#include "config/ConfigFixture.h"
#include "config/ThreadProgramacao.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"
#include "support/ManualClock.h"
#include "support/RecordingMessages.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace toolkr::testing {
namespace {

class Worker : public ::testing::Test {
  protected:
    Worker() {
        printer.setMitMode(true);
        Link& link = session.printer.link;
        EXPECT_EQ(link.OpenPort("COM1", 9600), 0);
        link.printer().setConnected(true);
        link.printer().update([](PrinterInfo& info) { info.model = ModelKR35H; });
        options.sendHeader = false;
    }

    // Starts a run with the turn taken here, as the window does, and waits for its end.
    SendReport runToTheEnd(ThreadProgramacao::Callbacks callbacks) {
        std::promise<SendReport> ended;
        callbacks.finished = [&ended](const SendReport& report) { ended.set_value(report); };
        std::optional<LinkTurn> turn = session.printer.link.tryTurn();
        EXPECT_TRUE(turn.has_value());
        EXPECT_TRUE(worker.start(std::move(*turn), record, options, std::move(callbacks)));
        SendReport report = ended.get_future().get();
        worker.join();
        return report;
    }
    // Whether another thread could take the link's turn right now.
    bool turnFreeElsewhere() {
        return std::async(std::launch::async,
                          [this] { return session.printer.link.tryTurn().has_value(); })
            .get();
    }

    ManualClock clock{50};
    sim::SimPrinter printer{ModelKR35H, clock};
    sim::SimPortOpener opener{printer, "COM1"};
    RecordingMessages messages;
    MemorySettingsStore settings;
    Session session{clock, messages, settings, opener};
    ConfigRecord record = *decodeConfigRecord(fixtureFile()).record;
    SendOptions options;
    ThreadProgramacao worker{session};
};

// The turn stays the worker's from the first command to the end, except while the taxpayer
// window, which runs exchanges of its own, is open; afterwards it is free again.
TEST_F(Worker, HoldsTheTurnAndLendsItOnlyToTheTaxpayerWindow) {
    printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, true); });
    std::vector<bool> heldDuringRun;
    bool freeForTaxpayer = false;
    ThreadProgramacao::Callbacks callbacks;
    callbacks.progress = [&](int, int, const QString&) {
        heldDuringRun.push_back(!turnFreeElsewhere());
    };
    callbacks.recordTaxpayer = [&] {
        freeForTaxpayer = turnFreeElsewhere();
        printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, false); });
        return true;
    };
    const SendReport report = runToTheEnd(std::move(callbacks));
    EXPECT_EQ(report.end, SendEnd::Completed) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(freeForTaxpayer);
    ASSERT_FALSE(heldDuringRun.empty());
    EXPECT_TRUE(std::all_of(heldDuringRun.begin(), heldDuringRun.end(), [](bool h) { return h; }));
    EXPECT_FALSE(worker.running());
    EXPECT_TRUE(turnFreeElsewhere());
}

// "Parar" from another thread mid-run: the run ends as stopped, before the ECF number.
TEST_F(Worker, StopFromAnotherThreadEndsTheRunBetweenCommands) {
    ThreadProgramacao::Callbacks callbacks;
    callbacks.progress = [&](int step, int, const QString&) {
        if (step == 4) {
            std::thread([this] { worker.stop(); }).join();
        }
    };
    const SendReport report = runToTheEnd(std::move(callbacks));
    EXPECT_EQ(report.end, SendEnd::Stopped);
    EXPECT_TRUE(report.ecfNumber.isEmpty());
    EXPECT_TRUE(worker.stopRequested());
    EXPECT_TRUE(turnFreeElsewhere());
}

}  // namespace
}  // namespace toolkr::testing
