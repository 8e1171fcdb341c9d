// What only the in-process port does: its place among the port names, one opening at a time,
// waking its reader, and answers that must not outlive the opening they belong to.

#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Models.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;

// Stands for the machine's real ports: remembers what it was asked to open.
class NamedOpener final : public PortOpener {
  public:
    OpenResult open(const std::string& name, int, Clock&) override {
        asked.push_back(name);
        return {nullptr, "fallback " + name};
    }
    std::vector<std::string> asked;
};

TEST(SimPortOpenerTest, OpensOnlyItsOwnPortOnceAtATime) {
    ManualClock clock;
    sim::SimPrinter printer(ModelKR35H, clock);
    sim::SimPortOpener alone(printer, "COM3");
    EXPECT_EQ(alone.open("COM4", 9600, clock).error, "Porta COM4 não encontrada.");
    EXPECT_EQ(alone.open("COM3", 14400, clock).error, "Velocidade 14400 não suportada.");

    OpenResult first = alone.open("COM3", 9600, clock);
    ASSERT_TRUE(first.port);
    const OpenResult second = alone.open("COM3", 9600, clock);
    EXPECT_FALSE(second.port);
    EXPECT_EQ(second.error, "Porta COM3 em uso por outro programa.");
    first.port.reset();
    EXPECT_TRUE(alone.open("COM3", 9600, clock).port);

    NamedOpener machine;
    sim::SimPortOpener withFallback(printer, "COM7", &machine);
    EXPECT_EQ(withFallback.open("COM1", 9600, clock).error, "fallback COM1");
    EXPECT_TRUE(withFallback.open("COM7", 9600, clock).port);
    EXPECT_EQ(machine.asked, std::vector<std::string>{"COM1"});
}

// The reader waits for a first byte without a time limit: only the port's wake-up lets
// ClosePort end it, and a lost wake-up would hang here.
TEST(SimPortOpenerTest, ClosingWakesTheWaitingReader) {
    ManualClock clock;
    SimRig rig(Wire::InProcess, ModelKR35H, clock);
    for (int opening = 0; opening < 3; ++opening) {
        ASSERT_TRUE(rig.open());
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), modelByNumber(ModelKR35H)->code);
        rig.link.ClosePort();
        EXPECT_FALSE(rig.link.isOpen());
    }
}

TEST(SimPortOpenerTest, AnswerToAnEarlierOpeningIsDropped) {
    ManualClock clock;
    SimRig rig(Wire::InProcess, ModelKR35H, clock);
    ASSERT_TRUE(rig.open());
    rig.printer.setAnswerDelay(150ms);
    const Frame frame = Frame::fs('R', 200).digits("082", 3);
    rig.link.SendFrame(frame.bytes().data(), frame.size());
    rig.link.ClosePort();
    ASSERT_TRUE(rig.open());
    clock.sleepMs(300);  // the answer's time has come and gone
    EXPECT_EQ(rig.link.ReadResponse(WaitShort), 0);
}

TEST(SimPortOpenerTest, VanishedSimulatorFailsTheLine) {
    ManualClock clock;
    sim::SimPrinter printer(ModelKR35H, clock);
    auto opener = std::make_unique<sim::SimPortOpener>(printer, "COM2");
    RecordingMessages messages;
    Link link(*opener, clock, messages);
    ASSERT_EQ(link.OpenPort("COM2", 9600), 0);
    opener.reset();
    EXPECT_EQ(link.ReadResponse(WaitDefault), 0);
    EXPECT_EQ(clock.tickMs(), 0);  // the failure ended the wait, not its 6000 ms
    EXPECT_TRUE(link.lineFailed());
    EXPECT_EQ(link.ReadCts(), 0);
}

// A readout larger than the line's buffer: the printer sends no faster than the tool reads,
// and a frame sent meanwhile is answered only after the readout's end.
TEST(SimPortOpenerTest, AStreamedReadoutWaitsForTheReaderAndRunsToItsEnd) {
    sim::SimPrinter printer(ModelKR35H);
    printer.update([](sim::SimState& state) { state.mfd().prefill(200); });
    const long last = 200 * 17;
    sim::SimPortOpener opener(printer, "COM5");
    OpenResult opened = opener.open("COM5", 9600, systemClock());
    ASSERT_TRUE(opened.port);
    SerialPort& port = *opened.port;
    const Frame readout = Frame::fs('R', 201)
                              .raw("024000001")
                              .number(static_cast<std::uint64_t>(last), 6)
                              .raw("12")
                              .raw(std::string(31, '1'));
    const Frame model = Frame::fs('R', 200).digits("082", 3);
    ASSERT_TRUE(port.writeAll(readout.bytes().data(), readout.size()));
    ASSERT_TRUE(port.writeAll(model.bytes().data(), model.size()));

    constexpr std::size_t kHeader = 10;
    std::vector<std::uint8_t> received;
    std::array<std::uint8_t, 256> buffer{};  // small reads: a slow reader
    std::uint64_t mostAhead = 0;
    const std::string modelAnswer = "0000" + std::string(modelByNumber(ModelKR35H)->code);
    while (received.size() < kHeader + modelAnswer.size() + 1 ||
           std::string(received.end() - static_cast<std::ptrdiff_t>(modelAnswer.size()),
                       received.end()) != modelAnswer) {
        const long count = port.readPiece(buffer.data(), buffer.size(), 50);
        ASSERT_GE(count, 0);
        received.insert(received.end(), buffer.begin(), buffer.begin() + count);
        const std::uint64_t sent = printer.lastReadout()->bytes + kHeader;
        mostAhead = std::max(mostAhead, sent - std::min<std::uint64_t>(sent, received.size()));
    }
    // The line's buffer, the stretch that topped it up and the one made while it waits.
    EXPECT_LE(mostAhead,
              sim::SimPortOpener::kLineCapacity + 2 * sim::ReadoutAnswerStream::kStretchBytes);
    const auto summary = printer.lastReadout();
    ASSERT_TRUE(summary->complete);
    ASSERT_GT(summary->bytes, 4 * sim::SimPortOpener::kLineCapacity);
    // Header, the whole readout up to its marker, then the register's answer.
    const std::size_t readoutEnd = kHeader + summary->bytes;
    ASSERT_EQ(received.size(), readoutEnd + 1 + modelAnswer.size());
    EXPECT_EQ(received[readoutEnd - 2], 0xFF);
    EXPECT_EQ(received[readoutEnd - 1], 0x0D);
}

}  // namespace
}  // namespace toolkr::testing
