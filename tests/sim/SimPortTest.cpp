// What only the in-process port does: its place among the port names, one opening at a time,
// waking its reader, and answers that must not outlive the opening they belong to.

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// Stands for the machine's real ports: remembers what it was asked to open.
class NamedOpener final : public PortOpener {
  public:
    OpenResult open(const std::string& name, int) override {
        asked.push_back(name);
        return {nullptr, "fallback " + name};
    }
    std::vector<std::string> asked;
};

TEST(SimPortOpenerTest, OpensOnlyItsOwnPortOnceAtATime) {
    sim::SimPrinter printer;
    sim::SimPortOpener alone(printer, "COM3");
    EXPECT_EQ(alone.open("COM4", 9600).error, "Porta COM4 não encontrada.");
    EXPECT_EQ(alone.open("COM3", 14400).error, "Velocidade 14400 não suportada.");

    OpenResult first = alone.open("COM3", 9600);
    ASSERT_TRUE(first.port);
    const OpenResult second = alone.open("COM3", 9600);
    EXPECT_FALSE(second.port);
    EXPECT_EQ(second.error, "Porta COM3 em uso por outro programa.");
    first.port.reset();
    EXPECT_TRUE(alone.open("COM3", 9600).port);

    NamedOpener machine;
    sim::SimPortOpener withFallback(printer, "COM7", &machine);
    EXPECT_EQ(withFallback.open("COM1", 9600).error, "fallback COM1");
    EXPECT_TRUE(withFallback.open("COM7", 9600).port);
    EXPECT_EQ(machine.asked, std::vector<std::string>{"COM1"});
}

TEST(SimPortOpenerTest, ClosingWakesTheWaitingReader) {
    SimRig rig(Wire::InProcess);
    ASSERT_TRUE(rig.open());
    std::this_thread::sleep_for(50ms);  // the reader is now waiting for a first byte
    const auto start = steady_clock::now();
    rig.link.ClosePort();
    EXPECT_LT(steady_clock::now() - start, 250ms);  // not the reader's 500 ms poll
}

TEST(SimPortOpenerTest, AnswerToAnEarlierOpeningIsDropped) {
    SimRig rig(Wire::InProcess);
    ASSERT_TRUE(rig.open());
    rig.printer.setAnswerDelay(150ms);
    const Frame frame = Frame::fs('R', 200).digits("082", 3);
    rig.link.SendFrame(frame.bytes().data(), frame.size());
    rig.link.ClosePort();
    ASSERT_TRUE(rig.open());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(rig.link.ReadResponse(WaitShort), 0);
}

TEST(SimPortOpenerTest, VanishedSimulatorFailsTheLine) {
    sim::SimPrinter printer;
    auto opener = std::make_unique<sim::SimPortOpener>(printer, "COM2");
    RecordingMessages messages;
    Link link(*opener, systemClock(), messages);
    ASSERT_EQ(link.OpenPort("COM2", 9600), 0);
    opener.reset();
    const auto start = steady_clock::now();
    EXPECT_EQ(link.ReadResponse(WaitDefault), 0);
    EXPECT_LT(steady_clock::now() - start, 1s);
    EXPECT_TRUE(link.lineFailed());
    EXPECT_EQ(link.ReadCts(), 0);
}

}  // namespace
}  // namespace toolkr::testing
