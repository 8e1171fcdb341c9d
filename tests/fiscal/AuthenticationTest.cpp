// The authentication of a document: its frames, how the answer is judged in each emulation
// mode, and the worker's wait for the paper with its cancellation, against the simulated
// printer's document station.

#include "fiscal/AuthenticationCommands.h"
#include "fiscal/ThreadAutenticacao.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "protocol/FrameCodec.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace toolkr::testing {
namespace {

using CmdKR11::AuthenticationSide;
using Bytes = std::vector<std::uint8_t>;

// Turns a byte string into the Bytes vector that frames compare against; embedded zero bytes
// survive because the string's own size is used.
Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(AuthenticationFrames, ByteForByte) {
    // In CP1252, ç and ã take one byte each, so the 18 characters become exactly 18 bytes.
    const std::string text = toCp1252(QStringLiteral("Texto Autenticação")).value();
    ASSERT_EQ(text.size(), 18u);
    const struct {
        AuthenticationSide side;
        Bytes expected;
    } cases[] = {
        {AuthenticationSide::Right, bytesOf("\x1By" + text + "\n")},
        {AuthenticationSide::Left, bytesOf("\x1BY" + text + "\n")},
        {AuthenticationSide::Front, bytesOf("\x1B}" + text + "\xFF")},
    };
    // Right and Left differ only in the escape letter and end with a newline. Front ends with 0xFF
    // instead.
    for (const auto& c : cases) {
        const Frame frame = CmdKR11::AuthenticationFrame(c.side, text);
        ASSERT_TRUE(frame.ok()) << frame.error();
        EXPECT_EQ(frame.bytes(), c.expected) << static_cast<int>(c.side);
    }
}

// Emulation 0 accepts any answer. In mode 2, a nonzero code in the answer refuses: "04700" gives
// error 47. An answer too short to hold the code refuses with an empty code. In mode 3, ":E12"
// gives error 12.
TEST(AuthenticationJudgement, ByEmulationMode) {
    const struct {
        char emulation;
        std::string answer;
        bool ok;
        const char* message;
    } cases[] = {
        {0,
         "\x06"
         "00147",
         true, ""},  // its own mode takes whatever came
        {0, ":E12", true, ""},
        {'2',
         "\x06"
         "00000",
         true, ""},
        {'2',
         "\x06"
         "04700",
         false, "Erro ao Autenticar!\r\nCódigo de Erro (Modo 2): 47"},
        {'2',
         "\x06"
         "0",
         false, "Erro ao Autenticar!\r\nCódigo de Erro (Modo 2): "},
        {'3', "OK", true, ""},
        {'3', ":E12", false, "Erro ao Autenticar!\r\nCódigo de Erro (Modo 3): 12"},
    };
    for (const auto& c : cases) {
        const auto verdict = CmdKR11::JudgeAuthentication(
            c.emulation, reinterpret_cast<const std::uint8_t*>(c.answer.data()), c.answer.size());
        EXPECT_EQ(verdict.ok, c.ok) << c.emulation << c.answer;
        EXPECT_EQ(verdict.message, QString::fromUtf8(c.message)) << c.emulation << c.answer;
    }
}

// 19 characters are refused. ÿ is refused, since in CP1252 it is 0xFF, the byte that ends a front
// frame. A newline is refused, and so is a character CP1252 cannot hold.
TEST(AuthenticationText, OverLongOrUnprintableNeverReachesAFrame) {
    EXPECT_TRUE(authenticationTextProblem(QStringLiteral("Texto Autenticação")).isEmpty());
    const QString refused[] = {QString(19, 'x'), QStringLiteral("PAGO\u00FF"),
                               QStringLiteral("PAGO\n"), QStringLiteral("\u4E2D")};
    for (const QString& text : refused) {
        EXPECT_FALSE(authenticationTextProblem(text).isEmpty()) << text.toStdString();
    }
}

// An ORBE 3 whose document station starts empty: an authentication waits there until a
// document goes in.
class AuthenticationRig : public ::testing::Test {
  protected:
    // The printer is marked connected so that Authenticate talks to it without running a detection
    // first.
    AuthenticationRig() : rig(Wire::InProcess, ModelOrbe3, clock) {
        EXPECT_TRUE(rig.open());
        rig.link.printer().setConnected(true);
    }

    // The last burst the printer received.
    Bytes lastReceived() const {
        const auto frames = rig.printer.receivedFrames();
        return frames.empty() ? Bytes{} : frames.back();
    }

    // Declared before rig, because rig takes the clock in its constructor and members are built in
    // declaration order.
    ManualClock clock{20};
    SimRig rig;
};

// Register 138 selects the mode: blanks give the printer's own mode, "    KR-070" gives mode 2 and
// "     KR-03" gives mode 3. The jammed station's 147 becomes error 47 in both of those modes.
TEST_F(AuthenticationRig, AnswersJudgedByTheEmulationOfRegister138) {
    const struct {
        const char* emulation;
        bool jammed;  // the station fails with 147
        AuthenticationOutcome outcome;
        const char* error;
    } cases[] = {
        {"          ", false, AuthenticationOutcome::Authenticated, nullptr},
        {"          ", true, AuthenticationOutcome::Authenticated, nullptr},  // whatever came
        {"    KR-070", false, AuthenticationOutcome::Authenticated, nullptr},
        {"    KR-070", true, AuthenticationOutcome::Refused,
         "Erro ao Autenticar!\r\nCódigo de Erro (Modo 2): 47"},
        {"     KR-03", false, AuthenticationOutcome::Authenticated, nullptr},
        {"     KR-03", true, AuthenticationOutcome::Refused,
         "Erro ao Autenticar!\r\nCódigo de Erro (Modo 3): 47"},
    };
    // Inserted once before the loop and never removed, so no case waits for the paper.
    rig.printer.insertDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.emulation) + (c.jammed ? " jammed" : ""));
        rig.printer.setRegister(138, c.emulation);
        rig.printer.setJammed(c.jammed);
        // Cleared for each case, so errors() holds only that case's message.
        rig.messages.clear();
        EXPECT_EQ(Authenticate(rig.link, {AuthenticationSide::Left, QStringLiteral("PAGO")},
                               [] { return false; }),
                  c.outcome);
        EXPECT_EQ(rig.messages.errors(),
                  c.error ? QStringList{QString::fromUtf8(c.error)} : QStringList{});
        EXPECT_EQ(lastReceived(), bytesOf("\x1BYPAGO\n"));
    }
}

TEST_F(AuthenticationRig, ReadsUntilTheDocumentGoesIn) {
    // The document arrives 3000 simulated ms after the frame, so Authenticate must keep reading
    // briefly and polling the cancel callback until then.
    rig.printer.setInsertAfter(std::chrono::milliseconds(3000));
    int looks = 0;
    const std::int64_t sent = clock.tickMs();
    EXPECT_EQ(Authenticate(rig.link, {AuthenticationSide::Right, QStringLiteral("PAGO")},
                           [&] {
                               ++looks;
                               return false;
                           }),
              AuthenticationOutcome::Authenticated);
    EXPECT_GE(clock.tickMs() - sent, 3000);
    EXPECT_GE(looks, 10);  // many short reads meanwhile, none of them cancelled
    EXPECT_TRUE(rig.messages.errors().isEmpty());
    EXPECT_TRUE(rig.printer.documentPresent());
}

TEST_F(AuthenticationRig, CancelWhileWaitingSendsCanAndReadsOnce) {
    int looks = 0;
    const AuthenticationOutcome outcome =
        Authenticate(rig.link, {AuthenticationSide::Right, QStringLiteral("PAGO")},
                     [&] { return ++looks >= 3; });  // the user cancels after two reads
    EXPECT_EQ(outcome, AuthenticationOutcome::Cancelled);
    EXPECT_EQ(looks, 3);
    // The cancel sends the single byte kCancel as a burst of its own.
    EXPECT_EQ(lastReceived(), Bytes{CmdKR11::kCancel});
    EXPECT_TRUE(rig.messages.errors().isEmpty());
    // The printer dropped the authentication, and its one answer to CAN was read.
    EXPECT_FALSE(rig.printer.holding());
    rig.printer.insertDocument();
    // The document arrives after the cancel, so no late answer from the dropped authentication may
    // be read here.
    EXPECT_EQ(rig.link.ReadResponse(WaitMedium), 0);
}

// No document is inserted, so the worker stays waiting and keeps the link's turn until cancel().
TEST_F(AuthenticationRig, WorkerHoldsTheLinkUntilCancelled) {
    ThreadAutenticacao worker(rig.link);
    std::promise<AuthenticationOutcome> ended;
    ASSERT_TRUE(worker.start({AuthenticationSide::Right, QStringLiteral("PAGO")},
                             [&](AuthenticationOutcome outcome) { ended.set_value(outcome); }));
    EXPECT_TRUE(worker.running());
    // tryTurn fails while the worker runs, so no other operation can use the link during the wait.
    EXPECT_FALSE(rig.link.tryTurn().has_value());
    worker.cancel();
    EXPECT_EQ(ended.get_future().get(), AuthenticationOutcome::Cancelled);
    // wait() must come before the checks that follow; the callback can fire before the thread has
    // released its turn.
    worker.wait();
    EXPECT_FALSE(worker.running());
    EXPECT_TRUE(rig.link.tryTurn().has_value());  // the turn is back
    EXPECT_FALSE(rig.printer.holding());
}

}  // namespace
}  // namespace toolkr::testing
