// The tool's own link and command functions against the simulated printer, once in-process
// and once over a real pseudo-terminal.

#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Models.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <regex>

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;

// The tool's waits run faster on a ScaledClock, and so do the printer's and the line's
// silences when the printer shares that clock (SimRig gives it the rig's).
//
// Each answer is delivered after the line's interval time-out of silence: 25 ms at this
// speed instead of 50 ms at 9600, for the tests that read many registers.
constexpr int kFastLine = 38400;

// A ManualClock shared by the printer and the tool makes the printer's delays and prints, the
// line's silences and the tool's waits one time that a test can read. The printer still takes
// real time to answer, above all over a pseudo-terminal: tests that expect answers within
// WaitShort run the clock only a few times faster than real time.
int manualFactor(Wire wire) {
    // The factor passed to ManualClock. It is lower over a pseudo-terminal, whose real delivery
    // time is added to every answer.
    return wire == Wire::InProcess ? 5 : 2;
}

// The empty fixture only carries the wire parameter. Each TEST_P below runs once per wire.
class SimLink : public ::testing::TestWithParam<Wire> {};

// Gives the instances readable names instead of parameter indices.
std::string wireName(const ::testing::TestParamInfo<Wire>& wire) {
    return wire.param == Wire::InProcess ? "InProcess" : "Pty";
}

INSTANTIATE_TEST_SUITE_P(Wires, SimLink, ::testing::Values(Wire::InProcess, Wire::Pty), wireName);

// Copies count bytes of the link's last response starting at from. For example, (3, 3) is the
// three-digit code at offsets 3 to 5.
std::string responseText(Link& link, std::size_t from, std::size_t count) {
    const auto& response = link.response();
    return {response.begin() + static_cast<std::ptrdiff_t>(from),
            response.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// Expects a model number that modelByNumber knows.
std::string modelCode(int model) {
    return std::string(modelByNumber(model)->code);
}

TEST_P(SimLink, IdentifiesEveryModel) {
    struct Identity {
        int model;
        const char* serialPrefix;  // the manual-entry mask's fixed start
        char fiscalPort;           // register 144 on the fiscal port
    };
    const Identity identities[] = {
        {ModelKR11, "KV02", '1'},  {ModelKR2400, "KV01", '1'}, {ModelKR11Usb, "KV03", '1'},
        {ModelKR35L, "KV04", '0'}, {ModelKR35H, "KV05", '0'},  {ModelKR35M, "KV06", '0'},
        {ModelOrbe3, "KV07", '0'}, {ModelOrbe1, "KV08", '0'},  {ModelOrbe2, "KV09", '0'},
    };
    // "KV0", three digits, "BR0000", eight digits and a trailing space. The prefix checked below
    // fixes the first four characters per model.
    const std::regex serialShape("KV0\\d\\d\\dBR0000\\d{8} ");
    for (const auto& id : identities) {
        SCOPED_TRACE(modelByNumber(id.model)->name);
        SimRig rig(GetParam(), id.model);
        // Printer and port are set to the same speed before opening; otherwise nothing would be
        // understood.
        rig.printer.setSpeed(kFastLine);
        ASSERT_TRUE(rig.open(kFastLine));
        // The first read uses WaitShort, so a slow start would show here as "9".
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082", WaitShort), modelCode(id.model));
        const std::string serial = CmdKR11::ReadRegister(rig.link, "078");
        EXPECT_TRUE(std::regex_match(serial, serialShape)) << serial;
        EXPECT_EQ(serial.substr(0, 4), id.serialPrefix);
        EXPECT_TRUE(std::regex_match(CmdKR11::ReadRegister(rig.link, "083"), std::regex("\\d{6}")));
        // setFirmware replaces register 083 as given, after the default has been checked only for
        // its six-digit shape.
        rig.printer.setFirmware("010203");
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "083"), "010203");
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "107"), "001");
        // Only the first character of register 144 names the port.
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "144").substr(0, 1),
                  std::string(1, id.fiscalPort));
    }
}

// regex_match must cover the whole text. [\s\S] is used where the text may hold line breaks, which
// '.' does not match in std::regex.
TEST_P(SimLink, RegistersHaveTheShapesTheToolReads) {
    struct Shape {
        const char* number;
        const char* pattern;
    };
    const Shape shapes[] = {
        {"046", "0"},
        {"056", "0"},
        {"066", "\\d{14}"},
        {"075", "\\d{14}"},
        {"090", "\\d\\d\\.\\d{3}\\.\\d{3}/\\d{4}-\\d\\d"},
        {"091", ".{20}"},
        {"092", ".{20}"},
        {"095", ".{2}"},
        {"101", ".{100}"},
        {"103", "\\d{5}"},
        {"104", "[0-9A-F]{8}"},
        {"105", "[0-9A-F]{8}"},
        {"106", "[0-9A-F]{8}"},
        {"107", "\\d{3}"},
        {"108", "[01]"},
        {"109", "[01]"},
        {"110", "[01]"},
        {"111", "[01]"},
        {"112", "[01]"},
        {"113", "[01]"},
        {"114", "[01]"},
        {"115", "[01]"},
        {"119", "[01]"},
        {"122", "\\d\\d"},
        {"123", "\\d\\d"},
        {"125", "[\\s\\S]{80}"},
        {"126", "[\\s\\S]{300}"},
        {"127", "[\\s\\S]{300}"},
        {"128", "[\\s\\S]{300}"},
        {"129", ".{4}"},
        {"130", ".{20}"},
        {"131", ".{84}"},
        {"133", "\\d\\d"},
        {"135", "\\d{4}[\\s\\S]*"},
        {"138", ".{10}"},
        {"139", "\\d\\d"},
        {"141", "[0-3]"},
        {"142", "[01]"},
        {"143", "[A-Z]{2}"},
        {"144", "[0-2]"},
        {"146", "[0-9]"},
        {"165", "[0-9]"},
        {"998", ".{19}"},
    };
    SimRig rig(GetParam());
    rig.printer.setSpeed(kFastLine);
    ASSERT_TRUE(rig.open(kFastLine));
    for (const auto& shape : shapes) {
        const std::string text = CmdKR11::ReadRegister(rig.link, shape.number);
        EXPECT_TRUE(std::regex_match(text, std::regex(shape.pattern)))
            << shape.number << ": \"" << text << "\"";
    }
    // A value set on the printer must come back through the tool unchanged.
    rig.printer.setRegister(107, "042");
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "107"), "042");
    // Register 999 is unknown. The return value is ignored and the code at offsets 3 to 5 is read
    // instead.
    CmdKR11::ReadRegister(rig.link, "999");
    EXPECT_EQ(responseText(rig.link, 3, 3), "040");  // "Índice inválido"
}

// Two lamp bits without labels are added to the tool's table. They must round-trip yet show no
// label.
TEST_P(SimLink, EveryStatusBitRoundTrips) {
    std::vector<StatusBit> bits(kStatusBits.begin(), kStatusBits.end());
    bits.push_back({kNibbleLamp, kBitYellowLamp, {}});
    bits.push_back({kNibbleLamp, kBitPrinting, {}});
    SimRig rig(GetParam());
    rig.printer.setSpeed(kFastLine);
    ASSERT_TRUE(rig.open(kFastLine));
    for (const auto& bit : bits) {
        SCOPED_TRACE(::testing::Message() << "nibble " << bit.nibble << " bit " << bit.bit);
        // With one bit set, nibble bit.nibble must equal bit.bit and every other nibble of 1 to 14
        // must be zero. Nibbles hold bit values such as 8, not indices.
        rig.printer.setStatusBit(bit.nibble, bit.bit, true);
        StatusNibbles status{};
        ASSERT_TRUE(CmdKR11::PollStatus(rig.link, status));
        for (int nibble = 1; nibble <= 14; ++nibble) {
            EXPECT_EQ(status[static_cast<std::size_t>(nibble - 1)],
                      nibble == bit.nibble ? bit.bit : 0);
        }
        // Unlabelled bits expect an empty label list.
        const QStringList expected =
            bit.label.empty() ? QStringList{} : QStringList{QString::fromUtf8(bit.label.data())};
        EXPECT_EQ(statusLabels(status), expected);
        // Clearing the bit again keeps each case to a single bit.
        rig.printer.setStatusBit(bit.nibble, bit.bit, false);
    }
}

// All four combinations: InMitMode follows the MIT setting, and UserProgrammed is the opposite of
// the no-user bit.
TEST_P(SimLink, MitAndTaxpayerTestsReadTheirBits) {
    SimRig rig(GetParam());
    ASSERT_TRUE(rig.open());
    for (const bool mit : {false, true}) {
        for (const bool noUser : {false, true}) {
            rig.printer.setMitMode(mit);
            rig.printer.setStatusBit(kNibbleNoUser, kBitNoUser, noUser);
            EXPECT_EQ(CmdKR11::InMitMode(rig.link), mit);
            EXPECT_EQ(CmdKR11::UserProgrammed(rig.link), !noUser);
        }
    }
}

TEST_P(SimLink, XReadingPrintsUntilTheStatusSaysDone) {
    ManualClock clock(20);  // every read here waits up to 6000 ms
    SimRig rig(GetParam(), ModelKR35H, clock);
    ASSERT_TRUE(rig.open());
    // 2500 ms spans more than one poll, so WaitPrintEnd must poll at least twice.
    rig.printer.setPrintDuration(2500ms);  // longer than one poll of WaitPrintEnd
    const std::int64_t start = clock.tickMs();
    // PrintXReading returns once the command is answered while the print goes on, which is why the
    // printing bit is still set just after.
    ASSERT_TRUE(CmdKR11::PrintXReading(rig.link));
    StatusNibbles status{};
    ASSERT_TRUE(CmdKR11::PollStatus(rig.link, status));
    EXPECT_TRUE(statusBitSet(status, kNibbleLamp, kBitPrinting));
    // Clearing the printer's record of frames here means only WaitPrintEnd's polls are counted.
    rig.printer.clearReceivedFrames();
    EXPECT_TRUE(CmdKR11::WaitPrintEnd(rig.link));
    EXPECT_GE(clock.tickMs() - start, 2500);
    EXPECT_FALSE(rig.printer.printing());
    // Polled about once a second while printing, and once more to see it end.
    const auto polls = rig.printer.receivedFrames().size();
    // About one poll per second over 2.5 s, plus one to see the end, gives 2 to 4.
    EXPECT_GE(polls, 2u);
    EXPECT_LE(polls, 4u);
    EXPECT_TRUE(rig.messages.errors().isEmpty());

    // A printer that falls silent while printing ends the wait with a failure.
    ASSERT_TRUE(CmdKR11::PrintXReading(rig.link));
    // Silent after the X reading started, so the next poll of the wait gets no answer.
    rig.printer.setSilent(true);
    EXPECT_FALSE(CmdKR11::WaitPrintEnd(rig.link));
}

// Each case gives the notices the tool must show. A KR11 at firmware 010400 moves without any
// notice, while 010300 needs a power cycle.
TEST_P(SimLink, SpeedChangeMovesThePrinter) {
    const QString moved = QStringLiteral("Mudança de velocidade efetuada com sucesso!\r\n");
    const QString cycle = moved + QStringLiteral("É necessário desligar e ligar a impressora.");
    struct SpeedCase {
        int model;
        const char* firmware;
        int speed;
        bool powerCycle;
        QStringList notices;
    };
    const SpeedCase cases[] = {
        {ModelKR35H, "010400", 38400, false, {moved}},
        {ModelOrbe3, "010400", 230400, false, {moved}},
        {ModelKR11Usb, "010300", 19200, false, {moved}},  // not one of the older two
        {ModelKR11, "010400", 115200, false, {}},
        {ModelKR11, "010300", 115200, true, {cycle}},
        {ModelKR2400, "010200", 57600, true, {cycle}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << modelByNumber(c.model)->name << " " << c.firmware << " to " << c.speed);
        // A new clock and rig per case, so one case's speed cannot carry over into the next.
        ManualClock clock(manualFactor(GetParam()));
        SimRig rig(GetParam(), c.model, clock);
        rig.printer.setFirmware(c.firmware);
        ASSERT_TRUE(rig.open(9600));
        rig.identify();
        if (c.powerCycle && GetParam() == Wire::InProcess) {
            // The tool waits for the user to switch the printer off, looking at CTS every
            // 100 ms: the test's own sleep ends only after those of the tool before it.
            auto change = std::async(
                std::launch::async, [&] { return CmdKR11::ChangePrinterSpeed(rig.link, c.speed); });
            // The printer keeps 9600 and holds the new speed as pending until it is switched off.
            clock.sleepMs(3000);
            EXPECT_EQ(change.wait_for(0s), std::future_status::timeout);
            EXPECT_EQ(rig.printer.speed(), 9600);
            EXPECT_EQ(rig.printer.pendingSpeed(), c.speed);
            // Switching off drops CTS, which ends the tool's wait. powerOn then makes the pending
            // speed current.
            rig.printer.powerOff();
            EXPECT_TRUE(change.get());
            rig.printer.powerOn();
        } else {
            EXPECT_TRUE(CmdKR11::ChangePrinterSpeed(rig.link, c.speed));
            if (c.powerCycle) {
                // Over a pseudo-terminal the tool cannot see CTS and goes on; the printer keeps
                // its old speed until it is switched off and on.
                EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), modelCode(c.model));
                rig.printer.powerOff();
                rig.printer.powerOn();
            }
        }
        EXPECT_EQ(rig.messages.notices(), c.notices);
        EXPECT_EQ(rig.printer.speed(), c.speed);
        // At the old port speed the printer no longer answers, and ReadRegister yields "9".
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082", WaitShort), "9");
        // Reopening at the new speed must find the printer again.
        rig.link.ClosePort();
        ASSERT_TRUE(rig.open(c.speed));
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082", WaitShort), modelCode(c.model));
    }
}

TEST_P(SimLink, DetectionSearchFindsThePrinterAtItsSpeedOnly) {
    SimRig rig(GetParam());
    rig.printer.setSpeed(19200);
    std::vector<int> silent;
    int found = 0;
    // The printer's 19200 is fifth, so four speeds must go unanswered first.
    for (const int speed : {9600, 38400, 57600, 115200, 19200, 230400}) {
        ASSERT_TRUE(rig.open(speed));
        rig.link.ReadCts();
        rig.link.PurgePort();
        if (CmdKR11::ReadRegister(rig.link, "082", WaitShort) == modelCode(ModelKR35H)) {
            found = speed;
            break;
        }
        // Closed at each silent speed before the next open.
        rig.link.ClosePort();
        silent.push_back(speed);
    }
    EXPECT_EQ(found, 19200);
    EXPECT_EQ(silent, (std::vector<int>{9600, 38400, 57600, 115200}));
    // Five frames: four the printer heard at wrong speeds without answering, and one at 19200 that
    // it answered.
    EXPECT_EQ(rig.printer.receivedFrames().size(), 5u);  // every frame arrived; one answered
}

TEST_P(SimLink, SilenceIsACommunicationError) {
    // Waits run ten times faster, so the silent exchanges time out quickly.
    ScaledClock clock(10);
    SimRig rig(GetParam(), ModelKR35H, clock);
    ASSERT_TRUE(rig.open());
    rig.printer.setSilent(true);
    EXPECT_FALSE(CmdKR11::PrintXReading(rig.link));
    EXPECT_EQ(rig.messages.errors(), QStringList{QStringLiteral("ERRO DE COMUNICAÇÃO!")});
    // After silence the response buffer starts with six '9' characters and a zero byte.
    EXPECT_EQ(responseText(rig.link, 0, 7), std::string("999999\0", 7));
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), "9");

    rig.printer.setSilent(false);
    // Only the next answer is dropped. The first X reading fails, the second succeeds, and one
    // error message remains since the messages were cleared before.
    rig.printer.silenceNext(1);
    rig.messages.clear();
    EXPECT_FALSE(CmdKR11::PrintXReading(rig.link));
    EXPECT_TRUE(CmdKR11::PrintXReading(rig.link));
    EXPECT_EQ(rig.messages.errors(), QStringList{QStringLiteral("ERRO DE COMUNICAÇÃO!")});
}

TEST_P(SimLink, SlowAnswerMissesTheShortWaitOnly) {
    ManualClock clock(manualFactor(GetParam()));
    SimRig rig(GetParam(), ModelKR35H, clock);
    ASSERT_TRUE(rig.open());
    // A 300 ms delay is longer than WaitShort but within WaitDefault.
    rig.printer.setAnswerDelay(300ms);
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082", WaitShort), "9");
    // The late answer still comes and waits to be taken.
    EXPECT_EQ(rig.link.ReadResponse(WaitDefault), 11);
    const std::int64_t start = clock.tickMs();
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), modelCode(ModelKR35H));
    // The second read sees the delay anew, so at least 300 ms pass.
    EXPECT_GE(clock.tickMs() - start, 300);
}

TEST_P(SimLink, AnswerWithAGapArrivesAsTwoDeliveries) {
    struct SplitCase {
        int speed;  // interval time-out: 50 ms at 9600, 25 ms at 38400
        std::chrono::milliseconds gap;
        std::vector<int> deliveries;
    };
    const SplitCase cases[] = {
        {9600, 300ms, {5, 6}},
        {38400, 80ms, {5, 6}},
        {9600, 1ms, {11}},  // shorter than the interval: one read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.speed << " bit/s, gap " << c.gap.count() << " ms");
        ManualClock clock(manualFactor(GetParam()));
        SimRig rig(GetParam(), ModelKR35H, clock);
        rig.printer.setSpeed(c.speed);
        ASSERT_TRUE(rig.open(c.speed));
        // The answer is cut after 5 bytes and the rest follows after the gap.
        rig.printer.setSplitAnswers(c.gap, 5);
        const Frame frame = Frame::fs('R', 200).digits("082", 3);
        rig.link.SendFrame(frame.bytes().data(), frame.size());
        std::vector<int> sizes;
        std::string answer;
        // The first read waits WaitDefault. Later reads use WaitShort until one returns no bytes.
        for (int count = rig.link.ReadResponse(WaitDefault); count > 0;
             count = rig.link.ReadResponse(WaitShort)) {
            sizes.push_back(count);
            answer += responseText(rig.link, 0, static_cast<std::size_t>(count));
            // The gap plus 100 ms, for example 400 ms for a 300 ms gap.
            clock.sleepMs((c.gap + 100ms).count());  // long enough for the rest to come
        }
        // Gaps above the line's interval time-out give 5 then 6 bytes. A 1 ms gap gives one
        // delivery of 11.
        EXPECT_EQ(sizes, c.deliveries);
        EXPECT_EQ(answer,
                  "\x06"
                  "0000" +
                      modelCode(ModelKR35H));
    }
}

TEST_P(SimLink, RefusalsShowThePrinterMessage) {
    const auto xReading = [](Link& link) { return CmdKR11::PrintXReading(link); };
    struct Refused {
        const char* what;
        std::function<void(sim::SimPrinter&)> arrange;
        std::function<bool(Link&)> exchange;
        const char* message;
    };
    const Refused cases[] = {
        {"error on demand", [](auto& p) { p.failNext(sim::CommandKey::fs('F', 235), 72); },
         xReading, "Erro ao executar comando <235>\r\n\nERRO: 072\r\n\nFim do papel"},
        {"two-line message", [](auto& p) { p.failNext(sim::CommandKey::fs('F', 235), 143); },
         xReading,
         "Erro ao executar comando <235>\r\n\nERRO: 143\r\n\nNão se passou 1 hora após o "
         "fechamento do último documento\r\nTentando entrar em HV quando já se está em HV, ou "
         "vice-versa"},
        {"code missing from the table",
         [](auto& p) { p.failNext(sim::CommandKey::fs('F', 235), 189); }, xReading,
         "Erro ao executar comando <235>\r\n\nERRO: 189\r\n\nErro desconhecido"},
        {"checksum fault on demand", [](auto& p) { p.failNextChecksum(); }, xReading,
         "Erro ao executar comando <235>\r\n\nERRO: 024\r\n\nErro no verificador da comunicação"},
        {"frame with a wrong checksum", [](auto&) {},
         [](Link& link) {
             // The frame is sent directly, so the trailing zero byte reaches the printer in place
             // of the frame's checksum.
             const std::uint8_t frame[] = {kFs, 'F', 235, '0', 0x00};
             link.SendFrame(frame, sizeof frame);
             return CheckResponse(link.messages(), link.ReadResponse(WaitDefault),
                                  link.response().data());
         },
         "Erro ao executar comando <235>\r\n\nERRO: 024\r\n\nErro no verificador da comunicação"},
        {"clock inoperative", [](auto& p) { p.setClockInoperative(true); }, xReading,
         "Erro ao executar comando <235>\r\n\nERRO: 140\r\n\nRelógio inoperante"},
        {"unknown command", [](auto&) {},
         [](Link& link) { return CmdKR11::ExchangeChecked(link, Frame::fs('F', 250).byte('0')); },
         "Erro ao executar comando <250>\r\n\nERRO: 014\r\n\nComando não suportado"},
        {"speed code the printer lacks", [](auto&) {},
         [](Link& link) {
             // Speed code '4' is one the printer refuses with 186.
             return CmdKR11::ExchangeChecked(link, Frame::fs('C', 213).byte('4').raw("0000"));
         },
         "Erro ao executar comando <213>\r\n\nERRO: 186\r\n\nBaud rate não permitido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimRig rig(GetParam());
        ASSERT_TRUE(rig.open());
        c.arrange(rig.printer);
        // Every exchange fails and shows exactly one message: the command number, the three-digit
        // code, then the printer's text.
        EXPECT_FALSE(c.exchange(rig.link));
        EXPECT_EQ(rig.messages.errors(), QStringList{QString::fromUtf8(c.message)});
        // Registers keep answering whatever the refusal.
        EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), modelCode(ModelKR35H));
    }
}

TEST_P(SimLink, SwitchedOffPrinterIsSilentAndDropsCts) {
    ScaledClock clock(10);
    SimRig rig(GetParam(), ModelKR35H, clock);
    ASSERT_TRUE(rig.open());
    // CTS reads 1 while the printer is on.
    EXPECT_EQ(rig.link.ReadCts(), 1);
    rig.printer.powerOff();
    if (GetParam() == Wire::InProcess) {
        EXPECT_TRUE(rig.link.hasModemLines());
        EXPECT_EQ(rig.link.ReadCts(), 0);
    } else {
        // Over a pseudo-terminal the link has no modem lines, so CTS cannot show the printer
        // switched off.
        EXPECT_FALSE(rig.link.hasModemLines());  // a pseudo-terminal reads as CTS on
    }
    StatusNibbles status{};
    // A switched-off printer gives no status and ReadRegister yields "9".
    EXPECT_FALSE(CmdKR11::PollStatus(rig.link, status, WaitMedium));
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), "9");

    // After power on, CTS, status and registers all answer again without reopening the port.
    rig.printer.powerOn();
    EXPECT_EQ(rig.link.ReadCts(), 1);
    EXPECT_TRUE(CmdKR11::PollStatus(rig.link, status, WaitMedium));
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "082"), modelCode(ModelKR35H));
}

}  // namespace
}  // namespace toolkr::testing
