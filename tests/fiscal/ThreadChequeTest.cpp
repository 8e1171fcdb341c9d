// The check worker on a fast clock, two tables of runs asserting the lbMSG texts, the frames
// the printer received and how each run ended: first against a printer whose station the test
// plays (it follows the worker's texts, putting the check in when asked to place it and taking
// it out when asked to remove it, as a user would, and can leave out any signal), then against
// the simulated ORBE 3 with its own station, bank table and timers.

#include "config/BankTable.h"
#include "fiscal/ChequeCommands.h"
#include "fiscal/ThreadCheque.h"
#include "platform/Clock.h"
#include "protocol/FrameCodec.h"
#include "sim/CommandRegistry.h"
#include "support/Samples.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

namespace toolkr::testing::thread_cheque_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// What the station and the user do in one run.
struct Behaviour {
    bool inserts = true;          // the check goes in when asked
    bool removes = true;          // and leaves when asked
    bool removesBack = true;      // also after its back
    bool backExitBit = true;      // the back's exit shows bit 8 besides bits 2 and 1
    bool jams = false;            // the front print is never answered
    bool refusesFront = false;    // the front print is refused: a bank the table lacks
    bool cancelsOnPlace = false;  // "Cancelar" as soon as "Posicione Cheque" shows
    bool silentOnPlace = false;   // the printer stops answering then; cancelled after 5 polls
};

struct ChequeRun {
    const char* name;
    std::optional<QString> back;  // "Texto no verso" checked with this memo
    Behaviour behaviour;
    ChequeOutcome outcome;
    QStringList texts;
    std::vector<std::string> prints;  // frames after the settings, status polls left out
    QStringList errors;               // each box shown holds its text
};

class ChequeRig : public ::testing::Test {
  protected:
    // A model without a station of its own: its status bits are the test's alone.
    ChequeRig() : rig(Wire::InProcess, ModelKR35H, clock) {
        for (const char letter : {'b', 'c', 'd', 'f', 'a', 'v', 'V', 't'}) {
            rig.printer.registerHandler(
                kEsc, letter, sim::CommandKey::kAnyCode,
                // Runs under the printer's lock: it takes no lock of the test's. `behaviour`
                // is set before the worker starts and only read meanwhile.
                [this, letter](sim::SimState&, const sim::Request&) {
                    if (letter == 't') {
                        backPrinted = true;
                    }
                    if ((letter == 'v' || letter == 'V') && behaviour.jams) {
                        return Bytes{};
                    }
                    if ((letter == 'v' || letter == 'V') && behaviour.refusesFront) {
                        return Bytes{6,   '0', '0',
                                     '1', '7', '5',
                                     '0', '0', static_cast<std::uint8_t>(letter)};
                    }
                    return Bytes{
                        6, '0', '0', '0', '0', '0', '0', '0', static_cast<std::uint8_t>(letter)};
                });
        }
        rig.printer.setStatusBit(5, 2, true);  // the station starts empty
        EXPECT_TRUE(rig.open());
    }

    // The station and the user, following the worker's texts on its thread.
    void show(const QString& text) {
        std::lock_guard lock(mutex);
        texts << text;
        if (text == kChequePlace || text == kChequePlaceBack) {
            if (behaviour.cancelsOnPlace) {
                worker.cancel();
            }
            if (behaviour.silentOnPlace) {
                rig.printer.setSilent(true);
                silentFrom = rig.printer.receivedFrames().size();
            }
            if (behaviour.inserts) {
                for (const int bit : {2, 1, 8}) {
                    rig.printer.setStatusBit(5, bit, false);
                }
            }
        } else if (text == kChequeRemove && behaviour.removes &&
                   (!backPrinted || behaviour.removesBack)) {
            rig.printer.setStatusBit(5, 2, true);
            rig.printer.setStatusBit(5, 1, true);
            rig.printer.setStatusBit(5, 8, backPrinted && behaviour.backExitBit);
        } else if (text == kChequeCancelling) {
            cancellingAtMs = clock.tickMs();
        }
    }

    // Frames after the settings other than status polls.
    std::vector<std::string> prints() const {
        std::vector<std::string> seen;
        const auto frames = rig.printer.receivedFrames();
        for (std::size_t i = 4; i < frames.size(); ++i) {
            if (frames[i] != Bytes{kGs, 6}) {
                seen.emplace_back(frames[i].begin(), frames[i].end());
            }
        }
        return seen;
    }

    ChequeOutcome run(const ChequeRun& r) {
        {
            std::lock_guard lock(mutex);
            behaviour = r.behaviour;
        }
        ChequeData data;
        data.bank = QStringLiteral("1");
        data.city = QStringLiteral("Campinas");
        data.date = QDate(2026, 3, 7);
        data.payee = QStringLiteral("Maria Souza");
        data.amountDigits = QStringLiteral("123456");
        data.backText = r.back;
        QString problem;
        auto frames = chequeFrames(data, problem);
        EXPECT_TRUE(frames) << problem.toStdString();
        std::promise<ChequeOutcome> ended;
        auto outcome = ended.get_future();
        worker.start(
            rig.link.waitTurn(), std::move(*frames), [this](const QString& text) { show(text); },
            [&](ChequeOutcome how) {
                endedAtMs = clock.tickMs();
                ended.set_value(how);
            });
        // A user who gives up on a silent printer after five unanswered polls.
        while (outcome.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            std::lock_guard lock(mutex);
            if (behaviour.silentOnPlace && silentFrom > 0 &&
                rig.printer.receivedFrames().size() >= silentFrom + 5) {
                worker.cancel();
            }
        }
        worker.wait();
        return outcome.get();
    }

    ScaledClock clock{50};
    SimRig rig;
    std::mutex mutex;
    Behaviour behaviour;
    QStringList texts;
    std::atomic<bool> backPrinted{false};
    std::size_t silentFrom = 0;
    std::int64_t cancellingAtMs = -1;
    std::int64_t endedAtMs = -1;
    ThreadCheque worker{rig.link};
};

const QString kPlace = kChequePlace;
const QString kDetected = kChequeDetected;
const QString kPrinting = kChequePrinting;
const QString kRemove = kChequeRemove;
const QString kUnknownBank = QStringLiteral("Coordenadas de cheque inválidas");
const std::string kFront =
    "\x1b"
    "v000000123456";

const ChequeRun kRuns[] = {
    {"front only",
     std::nullopt,
     {},
     ChequeOutcome::Printed,
     {kPlace, kDetected, kPrinting, kRemove},
     {kFront},
     {}},
    {"front and back, ends on bit 8",
     QStringLiteral("Depositar em conta"),
     {},
     ChequeOutcome::Printed,
     {kPlace, kDetected, kPrinting, kRemove, kChequePlaceBack, kDetected, kPrinting, kRemove},
     {kFront,
      "\x1b"
      "tDepositar em conta\r\n\xff"},
     {}},
    {"back checked with an empty memo ends after the front",
     QString(),
     {},
     ChequeOutcome::Printed,
     {kPlace, kDetected, kPrinting, kRemove},
     {kFront},
     {}},
    {"cancel while placing sends nothing more",
     std::nullopt,
     {.inserts = false, .cancelsOnPlace = true},
     ChequeOutcome::Cancelled,
     {kPlace},
     {},
     {}},
    {"a silent printer while placing starts no print",
     std::nullopt,
     {.silentOnPlace = true},
     ChequeOutcome::Cancelled,
     {kPlace},
     {},
     {}},
    {"a jammed front",
     std::nullopt,
     {.jams = true},
     ChequeOutcome::Unanswered,
     {kPlace, kDetected},
     {kFront},
     {QStringLiteral("Erro ao imprimir cheque")}},
    {"a refused front shows the printer's message",
     std::nullopt,
     {.refusesFront = true},
     ChequeOutcome::Refused,
     {kPlace, kDetected},
     {kFront},
     {kUnknownBank}},
    {"not taken out",
     std::nullopt,
     {.removes = false},
     ChequeOutcome::NotRemoved,
     {kPlace, kDetected, kPrinting, kRemove, kChequeCancelling},
     {kFront, "\x18"},
     {}},
    {"back not taken out",
     QStringLiteral("Verso"),
     {.removesBack = false},
     ChequeOutcome::NotRemoved,
     {kPlace, kDetected, kPrinting, kRemove, kChequePlaceBack, kDetected, kPrinting, kRemove,
      kChequeCancelling},
     {kFront,
      "\x1b"
      "tVerso\r\n\xff",
      "\x18"},
     {}},
    {"after the back only bit 8 counts as taken out",
     QStringLiteral("Verso"),
     {.backExitBit = false},
     ChequeOutcome::NotRemoved,
     {kPlace, kDetected, kPrinting, kRemove, kChequePlaceBack, kDetected, kPrinting, kRemove,
      kChequeCancelling},
     {kFront,
      "\x1b"
      "tVerso\r\n\xff",
      "\x18"},
     {}},
};

class ChequeRuns : public ChequeRig, public ::testing::WithParamInterface<ChequeRun> {};

TEST_P(ChequeRuns, TextsFramesAndEnd) {
    const ChequeRun& r = GetParam();
    EXPECT_EQ(run(r), r.outcome);
    std::lock_guard lock(mutex);
    EXPECT_EQ(texts, r.texts);
    EXPECT_EQ(prints(), r.prints);
    const QStringList errors = rig.messages.errors();
    ASSERT_EQ(errors.size(), r.errors.size()) << errors.join(QLatin1Char('|')).toStdString();
    for (qsizetype i = 0; i < errors.size(); ++i) {
        EXPECT_TRUE(errors[i].contains(r.errors[i])) << errors[i].toStdString();
    }
    const auto frames = rig.printer.receivedFrames();
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[0], bytesOf("\x1b"
                                 "b001"));
    EXPECT_EQ(frames[3], bytesOf("\x1b"
                                 "fMaria Souza\xff"));
    if (r.outcome == ChequeOutcome::NotRemoved) {
        EXPECT_GE(endedAtMs - cancellingAtMs, 5000) << "the printer's time to let the check go";
    }
    EXPECT_FALSE(worker.running());
    EXPECT_TRUE(rig.link.tryTurn().has_value()) << "the turn was given back";
}

INSTANTIATE_TEST_SUITE_P(Runs, ChequeRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<ChequeRun>& run) {
                             return "run" + std::to_string(run.index);
                         });

// The simulated ORBE 3 with the sample bank table: a check goes in 300 ms after a status
// showed the station empty and leaves 500 ms after its print, unless the run says otherwise.
struct SimRun {
    const char* name;
    QString bank = {};
    std::optional<QString> back = {};
    bool inserts = true;
    bool removes = true;
    bool jams = false;
    bool cancelsOnPlace = false;
    bool silentOnPlace = false;
    ChequeOutcome outcome = ChequeOutcome::Printed;
    QStringList texts = {};
    std::vector<std::string> prints = {};
    QString error = {};  // held by the one box shown, if any
};

class SimChequeRuns : public ::testing::TestWithParam<SimRun> {
  protected:
    SimChequeRuns() : rig(Wire::InProcess, ModelOrbe3, clock) {}

    ScaledClock clock{50};
    SimRig rig;
    std::mutex mutex;
    QStringList texts;
    std::size_t silentFrom = 0;
    ThreadCheque worker{rig.link};
};

TEST_P(SimChequeRuns, TextsFramesAndEnd) {
    const SimRun& r = GetParam();
    ASSERT_TRUE(rig.open());
    rig.link.printer().setConnected(true);
    ASSERT_EQ(UploadBankTable(rig.link, testing::bankTableSample()).result,
              BankTableResult::Accepted);
    using std::chrono::milliseconds;
    rig.printer.setInsertAfter(r.inserts ? std::optional(milliseconds(300)) : std::nullopt);
    rig.printer.setRemoveAfter(r.removes ? std::optional(milliseconds(500)) : std::nullopt);
    rig.printer.setJammed(r.jams);
    rig.printer.clearReceivedFrames();

    ChequeData data;
    data.bank = r.bank;
    data.city = QStringLiteral("Campinas");
    data.date = QDate(2026, 3, 7);
    data.payee = QStringLiteral("Maria Souza");
    data.amountDigits = QStringLiteral("123456");
    data.backText = r.back;
    QString problem;
    auto frames = chequeFrames(data, problem);
    ASSERT_TRUE(frames) << problem.toStdString();
    std::promise<ChequeOutcome> ended;
    auto outcome = ended.get_future();
    worker.start(
        rig.link.waitTurn(), std::move(*frames),
        [&](const QString& text) {
            std::lock_guard lock(mutex);
            texts << text;
            if (text == kChequePlace && r.cancelsOnPlace) {
                worker.cancel();
            }
            if (text == kChequePlace && r.silentOnPlace) {
                rig.printer.setSilent(true);
                silentFrom = rig.printer.receivedFrames().size();
            }
        },
        [&](ChequeOutcome how) { ended.set_value(how); });
    while (outcome.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        std::lock_guard lock(mutex);
        if (silentFrom > 0 && rig.printer.receivedFrames().size() >= silentFrom + 5) {
            worker.cancel();  // a user giving up on a silent printer
        }
    }
    worker.wait();
    EXPECT_EQ(outcome.get(), r.outcome);
    std::lock_guard lock(mutex);
    EXPECT_EQ(texts, r.texts);
    std::vector<std::string> prints;
    const auto received = rig.printer.receivedFrames();
    ASSERT_GE(received.size(), 4u);
    for (std::size_t i = 4; i < received.size(); ++i) {
        if (received[i] != Bytes{kGs, 6}) {
            prints.emplace_back(received[i].begin(), received[i].end());
        }
    }
    EXPECT_EQ(prints, r.prints);
    const QStringList errors = rig.messages.errors();
    if (r.error.isEmpty()) {
        EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    } else {
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.front().contains(r.error)) << errors.front().toStdString();
    }
}

const std::string kBackText =
    "\x1b"
    "tDepositar em conta\r\n\xff";

const SimRun kSimRuns[] = {
    {.name = "front only",
     .bank = QStringLiteral("1"),
     .outcome = ChequeOutcome::Printed,
     .texts = {kPlace, kDetected, kPrinting, kRemove},
     .prints = {kFront}},
    {.name = "front and back, the back's exit on bit 8",
     .bank = QStringLiteral("001"),
     .back = QStringLiteral("Depositar em conta"),
     .outcome = ChequeOutcome::Printed,
     .texts = {kPlace, kDetected, kPrinting, kRemove, kChequePlaceBack, kDetected, kPrinting,
               kRemove},
     .prints = {kFront, kBackText}},
    {.name = "an empty back memo ends after the front",
     .bank = QStringLiteral("1"),
     .back = QString(),
     .outcome = ChequeOutcome::Printed,
     .texts = {kPlace, kDetected, kPrinting, kRemove},
     .prints = {kFront}},
    {.name = "cancel while placing sends nothing more",
     .bank = QStringLiteral("1"),
     .inserts = false,
     .cancelsOnPlace = true,
     .outcome = ChequeOutcome::Cancelled,
     .texts = {kPlace}},
    {.name = "a silent printer while placing starts no print",
     .bank = QStringLiteral("1"),
     .silentOnPlace = true,
     .outcome = ChequeOutcome::Cancelled,
     .texts = {kPlace}},
    {.name = "a jam leaves the front unanswered",
     .bank = QStringLiteral("1"),
     .jams = true,
     .outcome = ChequeOutcome::Unanswered,
     .texts = {kPlace, kDetected},
     .prints = {kFront},
     .error = QStringLiteral("Erro ao imprimir cheque")},
    {.name = "not taken out: CAN",
     .bank = QStringLiteral("1"),
     .removes = false,
     .outcome = ChequeOutcome::NotRemoved,
     .texts = {kPlace, kDetected, kPrinting, kRemove, kChequeCancelling},
     .prints = {kFront, "\x18"}},
    {.name = "a bank the table lacks",
     .bank = QStringLiteral("999"),
     .outcome = ChequeOutcome::Refused,
     .texts = {kPlace, kDetected},
     .prints = {kFront},
     .error = kUnknownBank},
};

INSTANTIATE_TEST_SUITE_P(Runs, SimChequeRuns, ::testing::ValuesIn(kSimRuns),
                         [](const ::testing::TestParamInfo<SimRun>& run) {
                             return "sim" + std::to_string(run.index);
                         });

}  // namespace
}  // namespace toolkr::testing::thread_cheque_test
