/*
 * Tests printer detection over real device paths. Scripted peers answer frames, and a PortMap
 * sends each COM number either to a peer's device or to a path that does not exist. The table
 * tests cover the port-type mapping and the firmware parsing. The fixture tests run DetectPrinter
 * directly on a Link using the system clock, and check the speeds each peer saw, the calls on the
 * recording view and the PrinterInfo it stored. The last two tests run ThreadTestaImpr on a manual
 * clock and observe the lamp and status text it sets.
 */
#include "detection/Identification.h"
#include "detection/RecordingDetectionView.h"
#include "detection/ThreadTestaImpr.h"
#include "link/Link.h"
#include "platform/Clock.h"
#include "platform/PosixSerialPort.h"
#include "support/ManualClock.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

namespace toolkr::testing {
namespace {

using Bytes = ScriptedPeer::Bytes;

// A printer answering registers from a small table; status all clear.
Bytes kr35h(const Bytes& frame) {
    // A register read is seven bytes: FS (28), 'R', then the three-digit register number at
    // offsets 3 to 5.
    if (frame.size() == 7 && frame[0] == 28 && frame[1] == 'R') {
        const std::string reg(frame.begin() + 3, frame.begin() + 6);
        if (reg == "082")
            return ScriptedPeer::registerAnswer("010060");
        if (reg == "078")
            return ScriptedPeer::registerAnswer("KV35HBR0000000000123");
        if (reg == "083")
            return ScriptedPeer::registerAnswer("010400");
        if (reg == "107")
            return ScriptedPeer::registerAnswer("007");
        if (reg == "144")
            return ScriptedPeer::registerAnswer("1");
        // Any register not listed is answered with "0".
        return ScriptedPeer::registerAnswer("0");
    }
    if (frame.size() == 2 && frame[0] == 29) {
        return ScriptedPeer::statusAnswer("00000000000000");
    }
    // Any other frame gets no answer at all, as from a silent device.
    return {};
}

// Every COM name points nowhere except those a test places.
class Detection : public ::testing::Test {
  protected:
    Detection() {
        // Each COM number 1 to kPortCount first points to a path that does not exist, so only
        // ports given to `place` can be enumerated.
        for (int n = 1; n <= PortMap::kPortCount; ++n) {
            map.setPath(n, "/nonexistent/kr-port-" + std::to_string(n));
        }
    }
    // Overwrites one COM number's path with the peer's device, so that port can be opened.
    void place(int number, const ScriptedPeer& peer) { map.setPath(number, peer.devicePath()); }

    PortMap map;
    DevicePortOpener opener{map};
    RecordingMessages messages;
    Link link{opener, systemClock(), messages};
    RecordingDetectionView view;
    std::atomic<bool> stop{false};
};

TEST(PortType, FollowsTheModelTable) {
    struct Case {
        int model;
        char value;
        bool changed;
        int type;
        const char* text;
    };
    const Case cases[] = {
        {ModelKR11, '0', true, PortUser, "Porta Usuário"},
        {ModelKR11, '1', true, PortFiscal, "Porta Fisco"},
        {ModelKR2400, '2', false, 0, ""},
        {ModelKR11Usb, '0', true, PortUser, "Porta Usuário (USB)"},
        {ModelKR11Usb, '1', true, PortFiscal, "Porta Fisco"},
        {ModelKR35H, '0', true, PortFiscal, "Porta Fisco"},
        {ModelKR35H, '1', true, PortUser, "Porta Usuário (Serial)"},
        {ModelOrbe1, '2', true, PortUserUsb, "Porta Usuário (USB)"},
        {ModelOrbe1, '3', false, 0, ""},
        {ModelKR35M, 'A', true, PortUser, "Porta Usuário (Serial)"},  // 0x41: low four bits are 1
    };
    for (const auto& c : cases) {
        const PortTypeReading reading = portTypeFor(c.model, c.value);
        EXPECT_EQ(reading.changed, c.changed) << c.model << c.value;
        // The type and text are checked only when the reading reports a change; for unmapped
        // values such as ModelKR2400 '2', `changed` is false.
        if (c.changed) {
            EXPECT_EQ(reading.portType, c.type) << c.model << c.value;
            EXPECT_STREQ(reading.text, c.text);
        }
    }
}

TEST(Firmware, TakesSixDigitsTwoByTwo) {
    // The six digits are taken two by two: "010300" gives "01.03.00" and the number 10300. A
    // string that is too short gives empty text, and a non-digit gives 0.
    EXPECT_EQ(firmwareText("010300"), "01.03.00");
    EXPECT_EQ(firmwareNumber("010300"), 10300);
    EXPECT_EQ(firmwareText("9"), "");
    EXPECT_EQ(firmwareNumber("01A300"), 0);
}

TEST_F(Detection, NoPortAtAllGoesOfflineAtOnce) {
    EXPECT_TRUE(EnumeratePorts(link).isEmpty());
    // DetectPrinter returns 0 when it finds a printer and 1 otherwise; with no ports it fails
    // before trying any speed.
    EXPECT_EQ(DetectPrinter(link, view, stop), 1);
    EXPECT_EQ(view.calls(), QStringList{QStringLiteral("detecting")});
}

TEST_F(Detection, PrinterAt19200IsFoundAfterTheOtherSpeeds) {
    ScriptedPeer silent([](const Bytes&) { return Bytes{}; });
    ScriptedPeer printer(kr35h, 19200);
    place(1, silent);
    place(3, printer);
    EXPECT_EQ(EnumeratePorts(link), QStringList({"COM1", "COM3"}));
    ASSERT_EQ(DetectPrinter(link, view, stop), 0);

    // The speeds are tried in a fixed order. The silent port is tried at all six and never
    // answers, so detection moves on to COM3.
    EXPECT_EQ(silent.speeds(), (std::vector<int>{9600, 38400, 57600, 115200, 19200, 230400}));
    const auto speeds = printer.speeds();
    // Only the first five speeds are pinned for the printer, since the exchanges that follow
    // detection also run at 19200.
    ASSERT_GE(speeds.size(), 5u);
    EXPECT_EQ(std::vector<int>(speeds.begin(), speeds.begin() + 5),
              (std::vector<int>{9600, 38400, 57600, 115200, 19200}));
    EXPECT_EQ(view.calls(), QStringList({"detecting", "model:KR-35 H", "port:COM3", "speed:19200",
                                         "cheques:0", "portType:Porta Usuário (Serial)"}));
    // The stored info comes from the registers the script answers: 078 gives the serial number,
    // and 083 gives "010400", that is "01.04.00" and 10400. 107 gives the ECF number, and 144
    // gives '1', which for the KR-35 H is the user port.
    const PrinterInfo info = link.printer().snapshot();
    EXPECT_EQ(info.model, ModelKR35H);
    EXPECT_EQ(info.serialNumber, "KV35HBR0000000000123");
    EXPECT_EQ(info.firmwareText, "01.04.00");
    EXPECT_EQ(info.firmwareVersion, 10400);
    EXPECT_EQ(info.ecfNumber, "007");
    EXPECT_EQ(info.portType, PortUser);
    EXPECT_EQ(link.speed(), 19200);
}

TEST_F(Detection, UnknownModelCodeIsNoPrinter) {
    // Every frame is answered with model code "010099", which detection does not accept, so the
    // port is tried at all six speeds and then dropped.
    ScriptedPeer stranger([](const Bytes&) { return ScriptedPeer::registerAnswer("010099"); });
    place(2, stranger);
    EXPECT_EQ(DetectPrinter(link, view, stop), 1);
    EXPECT_EQ(stranger.speeds().size(), 6u);
}

TEST_F(Detection, GarbageAndHalfAnswersNeverCrashTheSearch) {
    // Three bytes that begin like a frame but never form a full answer must end as "not found",
    // not as a crash.
    ScriptedPeer garbage([](const Bytes&) { return Bytes{0xFF, 0x00, 0x1C}; });
    place(1, garbage);
    EXPECT_EQ(DetectPrinter(link, view, stop), 1);
}

TEST_F(Detection, ThreadFindsThePrinterAndTurnsTheLampGreen) {
    ScriptedPeer printer(kr35h);
    place(4, printer);
    // The scripted printer answers in real time: the clock runs only twice as fast.
    ManualClock clock(2);
    Link watched{opener, clock, messages};
    ThreadTestaImpr thread(watched, view);
    thread.start();
    // Ends after the thread's own pauses and waits up to then: a search and a status poll.
    clock.sleepMs(3000);
    EXPECT_EQ(view.lamp(), LampGreen);
    EXPECT_EQ(
        view.status(),
        QStringLiteral(" Núm. Série: KV35HBR0000000000123    SB: V.01.04.00    Núm. ECF: 007"));
    EXPECT_TRUE(watched.printer().connected());
    EXPECT_TRUE(view.calls().contains(QStringLiteral("search:1")));
    // After stop the view shows the placeholder status, with no serial number.
    thread.stop();
    EXPECT_EQ(view.status(), QStringLiteral(" Núm. Série ECF: ????????"));
}

TEST_F(Detection, ThreadWithoutPrinterEntersOfflineMode) {
    ManualClock clock;
    Link offline{opener, clock, messages};
    ThreadTestaImpr thread(offline, view);
    thread.start();
    // This sleep ends only after the thread's own pauses up to then: it has long given up.
    clock.sleepMs(10'000);
    EXPECT_TRUE(view.calls().contains(QStringLiteral("offline")));
    EXPECT_EQ(view.status(), QStringLiteral(" MODO OFFLINE "));
    EXPECT_EQ(view.lamp(), LampRed);
    EXPECT_TRUE(view.calls().contains(QStringLiteral("search:1")));
    // The tick is taken just before stop, so the check below bounds how long stop takes on the
    // thread's clock.
    const std::int64_t stopping = clock.tickMs();
    thread.stop();
    EXPECT_LE(clock.tickMs() - stopping, 100);  // within the pause it was in
}

}  // namespace
}  // namespace toolkr::testing
