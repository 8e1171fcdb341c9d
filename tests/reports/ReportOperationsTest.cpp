/*
 * Tests the report operations from the Z stamp and the confirmation question up to the background
 * workers. RunXReading and RunZReduction run on a turn taken from a ReportLinkTest link, and each
 * case checks the single command frame, whether status polls followed and which error was
 * recorded. ThreadLX and ThreadRZ must refuse to start while another turn holds the link or no
 * printer is connected, and must free the link before calling their end handler with the MFD
 * labels read after the report.
 */
#include "ReportFixture.h"

#include "link/LinkTurn.h"
#include "reports/ReportOperations.h"
#include "reports/ReportWorkers.h"

#include <future>
#include <thread>

namespace toolkr::testing {
namespace {

// The stamp is day, month, two-digit year, hour, minute and second, two digits each: 1999-12-31
// 23:59:59 gives "311299235959" and the year 2000 gives "00".
TEST(ZReductionStamp, DayMonthYearHourMinuteSecond) {
    const struct {
        QDateTime moment;
        const char* stamp;
    } cases[] = {
        {QDateTime(QDate(2024, 3, 10), QTime(14, 30, 5)), "100324143005"},
        {QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)), "020109030405"},
        {QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "311299235959"},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)), "010100000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZReductionStamp(c.moment), c.stamp);
    }
}

TEST(ZReductionQuestion, AsksWithItsTitleAndTakesTheAnswer) {
    // Answers are used in the order queued, so the first question gets No and the second Yes.
    RecordingMessages messages;
    messages.answer(false);
    messages.answer(true);
    EXPECT_FALSE(ConfirmZReduction(messages));
    EXPECT_TRUE(ConfirmZReduction(messages));
    const auto shown = messages.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, RecordingMessages::Shown::Question);
    EXPECT_EQ(shown[0].title, QStringLiteral("REDUÇÃO Z"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Confirma a operação?\r\nA impressora poderá ficar "
                                            "bloqueada até as 24:00h"));
}

// --- the X reading and the Z reduction against a printer

using PrintedReports = ReportLinkTest;

TEST_F(PrintedReports, AcceptedRefusedAndSilent) {
    const QDateTime moment(QDate(2024, 3, 10), QTime(14, 30, 5));
    const struct {
        const char* name;
        std::uint8_t code;
        std::function<void(ReportPrinter&)> setUp;
        bool accepted;
        bool printEnded;
        QString error;
    } cases[] = {
        {"X accepted", 235, [](ReportPrinter& p) { p.printingPolls = 2; }, true, true, {}},
        {"X refused", 235,
         [](ReportPrinter& p) {
             p.refusals = {{235, "089"}};
         },
         false, false, QStringLiteral("ERRO: 089")},
        {"X silent", 235, [](ReportPrinter& p) { p.silent = {235}; }, false, false,
         QStringLiteral("ERRO DE COMUNICAÇÃO!")},
        {"X accepted, then the status goes silent",
         235,
         [](ReportPrinter& p) { p.statusSilent = true; },
         true,
         false,
         {}},
        {"Z accepted", 234, [](ReportPrinter&) {}, true, true, {}},
        {"Z refused", 234,
         [](ReportPrinter& p) {
             p.refusals = {{234, "089"}};
         },
         false, false, QStringLiteral("ERRO: 089")},
        {"Z silent", 234, [](ReportPrinter& p) { p.silent = {234}; }, false, false,
         QStringLiteral("ERRO DE COMUNICAÇÃO!")},
    };
    // Each case closes the link, drops the peer and resets the printer to answer every command
    // with one printing poll, then applies its own setUp and reconnects.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link.ClosePort();
        peer.reset();
        printer.refusals.clear();
        printer.silent.clear();
        printer.statusSilent = false;
        printer.printingPolls = 1;
        c.setUp(printer);
        connect();
        messages.clear();

        // A turn is taken first, and the report functions run on it.
        auto turn = link.tryTurn();
        ASSERT_TRUE(turn);
        const ReportResult result =
            c.code == 235 ? RunXReading(*turn) : RunZReduction(*turn, moment);
        EXPECT_EQ(result.accepted, c.accepted);
        EXPECT_EQ(result.printEnded, c.printEnded);

        // X goes as code 235 with body "0" and Z as 234 with the stamp; exactly one command frame
        // is sent either way, status polls aside.
        const Bytes frame =
            c.code == 235 ? fsFrame('F', 235, "0") : fsFrame('F', 234, "100324143005");
        EXPECT_EQ(commands(), std::vector<Bytes>{frame});
        if (c.accepted && c.printEnded) {
            EXPECT_GE(statusPolls(), 1);
        } else if (!c.accepted) {
            EXPECT_EQ(statusPolls(), 0);  // nothing waits for a report that was not printed
        }
        // The case whose status goes silent after acceptance ends with printEnded false and still
        // no recorded error.
        if (c.error.isEmpty()) {
            EXPECT_TRUE(messages.errors().isEmpty());
        } else {
            ASSERT_EQ(messages.errors().size(), 1);
            EXPECT_TRUE(messages.errors()[0].contains(c.error))
                << messages.errors()[0].toStdString();
        }
    }
    // Three header bytes, twelve stamp characters and the checksum make 16.
    EXPECT_EQ(fsFrame('F', 234, "100324143005").size(), 16u);
}

using ReportWorkers = ReportLinkTest;

TEST_F(ReportWorkers, WorkerRunsOnlyWithPrinterAndFreeLink) {
    connect();
    ThreadLX worker(link);
    bool ended = false;
    {
        // Another operation holds the link on its own thread.
        std::optional<LinkTurn> held;
        // The turn is taken on another thread and kept in `held` until the block closes, so the
        // worker finds the link busy and records only the wait notice.
        std::thread([&] {
            held = link.tryTurn();
            held->handOver();
        }).join();
        EXPECT_FALSE(worker.start([&](const ReportWorker::End&) { ended = true; }));
        EXPECT_EQ(messages.notices(),
                  QStringList{QStringLiteral("Aguarde o término da operação em andamento.")});
    }
    // With the link free but no printer connected, start fails with the no-printer error.
    link.printer().setConnected(false);
    EXPECT_FALSE(worker.start([&](const ReportWorker::End&) { ended = true; }));
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Não existe impressora!")});
    // Neither failed start ran the end handler or sent any frame.
    worker.wait();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(peer->frames().empty());
}

TEST_F(ReportWorkers, LinkIsFreeWhenTheEndIsToldAndLabelsWereReadInTurn) {
    // While the printer takes the Z frame, the worker holds the link.
    std::atomic<int> freeDuringReport{-1};
    printer.onFrame = [&](const Bytes& frame) {
        if (frame.size() > 2 && frame[2] == 234) {
            freeDuringReport = link.tryTurn() ? 1 : 0;
        }
    };
    connect();
    ThreadRZ worker(link);
    std::promise<ReportWorker::End> endSeen;
    std::promise<bool> linkFreeAtEnd;
    // The end handler runs on the worker's side, so promises carry its findings back to the test;
    // taking a turn inside it must succeed.
    ASSERT_TRUE(worker.start([&](const ReportWorker::End& end) {
        linkFreeAtEnd.set_value(link.tryTurn().has_value());
        endSeen.set_value(end);
    }));
    const ReportWorker::End end = endSeen.get_future().get();
    EXPECT_TRUE(linkFreeAtEnd.get_future().get());
    worker.wait();
    EXPECT_EQ(freeDuringReport, 0);

    // The labels come from the typical registers, read as four R 200 frames for 103 to 106 right
    // after the Z frame.
    EXPECT_TRUE(end.ok);
    EXPECT_EQ(end.labels.occupation, QStringLiteral("12,34%"));
    EXPECT_EQ(end.labels.highPointer, QStringLiteral("00012345H"));
    EXPECT_EQ(worker.stamp(), "100324143005");
    const std::vector<Bytes> frames = commands();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0], fsFrame('F', 234, "100324143005"));
    EXPECT_EQ(frames[1], fsFrame('R', 200, "103"));
    EXPECT_EQ(frames[4], fsFrame('R', 200, "106"));
}

}  // namespace
}  // namespace toolkr::testing
