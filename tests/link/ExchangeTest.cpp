/*
 * Tests CmdKR11 commands over a real Link that opens the device path of a ScriptedPeer. The peer's
 * callback returns the answer bytes for each frame it receives. Tests that loop over cases close
 * the port and drop the peer before the next start(), because each script captures that pass's
 * case. The file covers register reads, the parsing of status polls, reading the emulation,
 * reporting silence once per operation, the bounded wait for a print to end, speed changes and
 * refusals.
 */
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/PosixSerialPort.h"
#include "support/RecordingMessages.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace toolkr::testing {
namespace {

using Bytes = ScriptedPeer::Bytes;

// A link on a scripted printer, with the tool's waits run twenty times faster.
class Exchange : public ::testing::Test {
  protected:
    // Replaces any earlier peer and opens its device path at 9600 baud.
    void start(ScriptedPeer::Answer answer) {
        peer = std::make_unique<ScriptedPeer>(std::move(answer));
        ASSERT_EQ(link.OpenPort(peer->devicePath(), 9600), 0) << link.lastOpenError();
    }

    ScaledClock clock{20};
    PortMap map;
    DevicePortOpener opener{map};
    RecordingMessages messages;
    // The link is declared last, so the clock, opener and messages it refers to are built before
    // it.
    Link link{opener, clock, messages};
    std::unique_ptr<ScriptedPeer> peer;
};

// An empty answer makes the peer say nothing.
Bytes silence(const Bytes&) {
    return {};
}

TEST_F(Exchange, ReadRegisterSendsTheFrameAndReturnsTheText) {
    start([](const Bytes&) { return ScriptedPeer::registerAnswer("010060"); });
    EXPECT_EQ(CmdKR11::ReadRegister(link, "082"), "010060");
    ASSERT_EQ(peer->frames().size(), 1u);
    // FS, 'R', 200, then the register digits, then the XOR of all earlier bytes:
    // 28^82^200^48^56^50 = 188.
    EXPECT_EQ(peer->frames()[0], (Bytes{28, 'R', 200, '0', '8', '2', 188}));
}

TEST_F(Exchange, SilentPrinterGivesNineForARegisterAndNoUser) {
    start(silence);
    // Silence gives "9" for a register read and false for the other queries. The poll leaves its
    // output untouched.
    EXPECT_EQ(CmdKR11::ReadRegister(link, "107"), "9");
    EXPECT_FALSE(CmdKR11::UserProgrammed(link));
    StatusNibbles nibbles{};
    nibbles.fill(3);
    EXPECT_FALSE(CmdKR11::PollStatus(link, nibbles, WaitMedium));
    EXPECT_EQ(nibbles[0], 3);  // untouched
    EXPECT_FALSE(CmdKR11::InMitMode(link));
}

TEST_F(Exchange, PollStatusConvertsTheHexDigits) {
    start([](const Bytes&) { return ScriptedPeer::statusAnswer("A0800000000F71"); });
    StatusNibbles nibbles{};
    ASSERT_TRUE(CmdKR11::PollStatus(link, nibbles));
    // Each of the fourteen hex digits becomes one nibble in order; for example, 'A' gives 10 and
    // 'F' gives 15.
    const StatusNibbles expected = {10, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 15, 7, 1};
    EXPECT_EQ(nibbles, expected);
    EXPECT_EQ(
        statusLabels(nibbles),
        QStringList({"Em MIT", "MF ausente", "Nenhum usuário prog.", "Superaquecimento cabeça",
                     "MFD desconexão", "MF desconexão", "MT inconsistente", "Clichê danificado"}));
    EXPECT_TRUE(CmdKR11::InMitMode(link));
    EXPECT_FALSE(CmdKR11::UserProgrammed(link));
}

// A status answer is believed only whole: fourteen hexadecimal digits after the lead byte.
TEST_F(Exchange, PollStatusRefusesCutOrGarbledAnswers) {
    const struct {
        const char* what;
        Bytes answer;
        bool taken;
    } cases[] = {
        {"whole", ScriptedPeer::statusAnswer("0123456789ABCD"), true},
        {"cut", ScriptedPeer::statusAnswer("0000000"), false},
        {"lower-case digit", ScriptedPeer::statusAnswer("0000000000000a"), false},
        {"letter beyond F", ScriptedPeer::statusAnswer("00000G00000000"), false},
        {"an error answer", Bytes{':', '0', '0'}, false},
    };
    for (const auto& c : cases) {
        // The script captures c by reference, which is why the peer is reset before the loop moves
        // on.
        start([&](const Bytes&) { return c.answer; });
        StatusNibbles nibbles{};
        nibbles.fill(3);
        EXPECT_EQ(CmdKR11::PollStatus(link, nibbles), c.taken) << c.what;
        if (!c.taken) {
            EXPECT_EQ(nibbles[0], 3) << c.what;  // untouched
        }
        link.ClosePort();
        peer.reset();
    }
}

TEST_F(Exchange, CheckedRegisterReadNamesWhatCameShort) {
    const struct {
        const char* what;
        Bytes answer;
        std::optional<std::string> text;
        const char* problem;
    } cases[] = {
        {"whole", ScriptedPeer::registerAnswer("010060"), "010060", ""},
        {"longer than used", ScriptedPeer::registerAnswer("0100601"), "0100601", ""},
        {"empty text", ScriptedPeer::registerAnswer(""), std::nullopt,
         "Resposta inválida da impressora ao registrador 082: \"\" (esperados 6 dígitos)."},
        {"cut text", ScriptedPeer::registerAnswer("010"), std::nullopt,
         "Resposta inválida da impressora ao registrador 082: \"010\" (esperados 6 dígitos)."},
        {"letters for digits", ScriptedPeer::registerAnswer("01O060"), std::nullopt,
         "Resposta inválida da impressora ao registrador 082: \"01O060\" (esperados 6 dígitos)."},
        {"silent", {}, std::nullopt, "ERRO DE COMUNICAÇÃO!"},
        {"cut", Bytes{':', '0', '0'}, std::nullopt,
         "Resposta incompleta da impressora ao registrador 082: 3 bytes."},
    };
    for (const auto& c : cases) {
        start([&](const Bytes&) { return c.answer; });
        QString problem;
        EXPECT_EQ(CmdKR11::ReadRegisterChecked(link, "082", problem), c.text) << c.what;
        EXPECT_EQ(problem, QString::fromUtf8(c.problem)) << c.what;
        link.ClosePort();
        peer.reset();
    }
}

TEST_F(Exchange, EmulationIsReadFromRegister138AndSilenceIsNoMode) {
    const struct {
        const char* what;
        Bytes answer;
        // The name is read right-aligned in ten characters. All blanks, or a name without its
        // padding, mean the printer's own FS mode ('\0'). Only silence gives no value at all.
        std::optional<char> mode;
    } cases[] = {
        {"KR-070", ScriptedPeer::registerAnswer("    KR-070"), '2'},
        {"KR-03", ScriptedPeer::registerAnswer("     KR-03"), '3'},
        {"own FS mode", ScriptedPeer::registerAnswer("          "), '\0'},
        {"name without its padding", ScriptedPeer::registerAnswer("KR-03"), '\0'},
        {"silent", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        start([&](const Bytes&) { return c.answer; });
        QString problem;
        EXPECT_EQ(CmdKR11::ReadEmulation(link, problem), c.mode) << c.what;
        // A problem is reported exactly when no mode could be read.
        EXPECT_EQ(problem.isEmpty(), c.mode.has_value()) << c.what;
        link.ClosePort();
        peer.reset();
    }
}

// A printer that stops answering costs one box per operation, however many of its commands
// time out; the next operation (a new turn, or the next command of a batch) tells again.
TEST_F(Exchange, SilenceIsToldOncePerOperation) {
    start(silence);
    const QStringList once = {QStringLiteral("ERRO DE COMUNICAÇÃO!")};
    {
        const LinkTurn turn = link.waitTurn();
        EXPECT_FALSE(CmdKR11::PrintXReading(link));
        EXPECT_FALSE(CmdKR11::PrintXReading(link));
        {
            // A nested turn joins the outer operation, so its timeout adds no second box.
            const LinkTurn inner = link.waitTurn();  // an operation calling another
            EXPECT_FALSE(CmdKR11::PrintXReading(link));
        }
        EXPECT_EQ(messages.errors(), once);
        // beginOperation starts a new operation inside the same turn, so the next timeout is
        // reported again.
        link.beginOperation();
        EXPECT_FALSE(CmdKR11::PrintXReading(link));
        EXPECT_EQ(messages.errors(), once + once);
    }
    {
        // A fresh turn is a new operation, which gives the third box.
        const LinkTurn turn = link.waitTurn();
        EXPECT_FALSE(CmdKR11::PrintXReading(link));
    }
    EXPECT_EQ(messages.errors().size(), 3);
    // Outside any operation every box is shown, and other boxes always are.
    link.messages().error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
    link.messages().error(QStringLiteral("ERRO DE COMUNICAÇÃO!"));
    EXPECT_EQ(messages.errors().size(), 5);
}

TEST_F(Exchange, WaitPrintEndPollsWhilePrinting) {
    struct Case {
        char nibble6;
        bool printing;
    };
    // Digit 6 (index 5) with its lowest bit set reads as printing: 1, 3, B and F wait; 0, 2 and A
    // do not.
    const Case cases[] = {{'0', false}, {'2', false}, {'A', false}, {'1', true},
                          {'3', true},  {'B', true},  {'F', true}};
    for (const auto& c : cases) {
        std::atomic<int> polls{0};
        start([&](const Bytes&) {
            // Printing for the first two polls when the case says so, then done.
            const bool busy = c.printing && polls++ < 2;
            std::string digits = "00000000000000";
            digits[5] = busy ? c.nibble6 : '0';
            return ScriptedPeer::statusAnswer(digits);
        });
        EXPECT_TRUE(CmdKR11::WaitPrintEnd(link)) << c.nibble6;
        EXPECT_EQ(peer->frames().size(), c.printing ? 3u : 1u) << c.nibble6;
        link.ClosePort();
        peer.reset();  // its answer refers to this pass's counter
    }
}

TEST_F(Exchange, WaitPrintEndGivesUpWhenThePrinterFallsSilent) {
    start(silence);
    EXPECT_FALSE(CmdKR11::WaitPrintEnd(link));
    EXPECT_EQ(peer->frames().size(), 1u);  // the second read does not send again
}

// A printer that keeps saying "printing" ends the wait at its limit (two minutes unless the
// caller says otherwise, here three seconds), with a message; the program closing ends it at
// once.
TEST_F(Exchange, WaitPrintEndIsBounded) {
    start([](const Bytes&) { return ScriptedPeer::statusAnswer("00000100000000"); });
    // The third and fourth fields set the pace and the three-second limit described above.
    const CmdKR11::PrintEndPolling quick{0, 0, 1000, 3000, {}};
    const std::int64_t started = clock.tickMs();
    EXPECT_FALSE(CmdKR11::WaitPrintEnd(link, quick));
    // The clock must have advanced at least to the limit before the wait gives up.
    EXPECT_GE(clock.tickMs() - started, 3000);
    EXPECT_EQ(messages.errors(),
              QStringList{QStringLiteral("A impressora continua imprimindo após 3 segundos: a "
                                         "espera pelo fim da impressão foi encerrada.")});

    messages.clear();
    const std::size_t polls = peer->frames().size();
    // Once the link is terminating, the wait returns false without sending a poll or showing a
    // message.
    link.setTerminating(true);
    EXPECT_FALSE(CmdKR11::WaitPrintEnd(link, quick));
    EXPECT_EQ(peer->frames().size(), polls);
    EXPECT_TRUE(messages.errors().isEmpty());
}

TEST_F(Exchange, SpeedChangeSendsTheSpeedCode) {
    // The speed and the code the printer expects for it. Any other speed is refused before
    // sending, as the 14400 test shows.
    const std::pair<int, char> cases[] = {{9600, '9'},  {19200, '6'},  {38400, '7'},
                                          {57600, '5'}, {115200, '8'}, {230400, '3'}};
    start([](const Bytes& frame) { return ScriptedPeer::fsAnswer("000", frame[2]); });
    link.printer().update([](PrinterInfo& info) { info.model = ModelKR35H; });
    for (auto [speed, code] : cases) {
        EXPECT_TRUE(CmdKR11::ChangePrinterSpeed(link, speed));
        const Bytes frame = peer->frames().back();
        ASSERT_EQ(frame.size(), 9u);
        EXPECT_EQ(frame[3], code) << speed;
        // The frame is nine bytes: the code at index 3 and, last, the XOR of the first eight.
        EXPECT_EQ(frame[8], FrameChecksum(frame.data(), 8));
    }
    EXPECT_EQ(messages.notices().front(),
              QStringLiteral("Mudança de velocidade efetuada com sucesso!\r\n"));
}

TEST_F(Exchange, SpeedChangeOnAnOldKr11AsksForAPowerCycle) {
    start([](const Bytes& frame) { return ScriptedPeer::fsAnswer("000", frame[2]); });
    link.printer().update([](PrinterInfo& info) {
        info.model = ModelKR11;
        info.firmwareVersion = 10300;
    });
    // On this model, firmware 10300 adds a request to switch the printer off and on again to the
    // success notice.
    EXPECT_TRUE(CmdKR11::ChangePrinterSpeed(link, 115200));
    EXPECT_EQ(messages.notices(),
              QStringList{QStringLiteral(
                  "Mudança de velocidade efetuada com sucesso!\r\nÉ necessário desligar e "
                  "ligar a impressora.")});
    messages.clear();
    link.printer().update([](PrinterInfo& info) { info.firmwareVersion = 10400; });
    EXPECT_TRUE(CmdKR11::ChangePrinterSpeed(link, 115200));
    // With firmware 10400 the change shows nothing at all, not even the success notice.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(Exchange, RefusedCommandShowsThePrintersMessage) {
    start([](const Bytes& frame) { return ScriptedPeer::fsAnswer("072", frame[2]); });
    EXPECT_FALSE(CmdKR11::PrintXReading(link));
    ASSERT_EQ(messages.errors().size(), 1);
    // The message ends with the table text for code 072.
    EXPECT_TRUE(messages.errors()[0].endsWith(QStringLiteral("Fim do papel")));
    EXPECT_EQ(peer->frames()[0], (Bytes{28, 'F', 235, '0', 28 ^ 'F' ^ 235 ^ '0'}));
}

TEST_F(Exchange, UnsupportedSpeedIsRefusedBeforeSending) {
    start(silence);
    EXPECT_FALSE(CmdKR11::ChangePrinterSpeed(link, 14400));
    EXPECT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(peer->frames().empty());
}

}  // namespace
}  // namespace toolkr::testing
