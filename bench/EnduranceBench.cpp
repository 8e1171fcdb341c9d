// Endurance: the macro player selling a whole coupon thousands of times against the simulated
// printer, and the monitor watching it for a day of printer time. Memory, threads and open
// files must stay flat; each benchmark reports them at the start and the end as counters.

#include "detection/NullDetectionView.h"
#include "detection/ThreadTestaImpr.h"
#include "fiscal/ClosingCommands.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/MacroFile.h"
#include "fiscal/OpeningCommands.h"
#include "fiscal/PaymentCommands.h"
#include "fiscal/ThreadMacroPlay.h"
#include "fiscal/TotalizeCommands.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <filesystem>
#include <fstream>
#include <string>

namespace toolkr {
namespace {

// What the process holds now, from /proc.
struct Holdings {
    double residentKb = 0;
    double threads = 0;
    double openFiles = 0;
};

Holdings holdings() {
    Holdings now;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            now.residentKb = std::stod(line.substr(6));
        } else if (line.rfind("Threads:", 0) == 0) {
            now.threads = std::stod(line.substr(8));
        }
    }
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++now.openFiles;
    }
    return now;
}

void report(benchmark::State& state, const Holdings& start, const Holdings& end) {
    state.counters["rss_start_kb"] = start.residentKb;
    state.counters["rss_end_kb"] = end.residentKb;
    state.counters["threads_start"] = start.threads;
    state.counters["threads_end"] = end.threads;
    state.counters["fds_start"] = start.openFiles;
    state.counters["fds_end"] = end.openFiles;
}

class QuietMessages final : public Messages {
  public:
    void error(const QString& text, const QString&) override {
        if (errors++ == 0) {
            first = text;
        }
    }
    void notice(const QString&, const QString&) override {}
    bool ask(const QString&, const QString&) override { return false; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    void beep() override {}
    int errors = 0;
    QString first;
};

std::string line(const Frame& frame) {
    return MacroFile::EncodeFrameLine(frame.bytes());
}

// A whole sale: open, one item, totalize, pay in cash, close.
QByteArray saleMacro() {
    CmdKR11::SaleItem item;
    item.taxCode = "01";
    item.quantity = "0001000";
    item.unitPrice = "00000250";
    item.code = "123";
    item.unit = "UN";
    item.description = "CANETA";
    std::string file = ":KR-35     \r\nQV:32\r\n";
    file += line(CmdKR11::OpenCouponFrame(CmdKR11::OpeningMode::FiscalCoupon, {}));
    file += line(CmdKR11::SellItemFrame(item));
    file += line(CmdKR11::TotalizeFrame({}, false));
    file += line(CmdKR11::PayFrame("01", "000000000250", "", false));
    file += line(CmdKR11::CloseCouponFrame(false, 0, ""));
    return QByteArray::fromStdString(file);
}

// A printer inside the process and a session on it, both on a clock `factor` times faster.
struct Bench {
    explicit Bench(int factor)
        : clock(factor),
          printer(5, clock),
          opener(printer, "COM1"),
          session(clock, messages, settings, opener) {
        printer.setPrintDuration(std::chrono::milliseconds(0));
        session.printer.link.OpenPort("COM1", 9600);
        session.printer.link.printer().setConnected(true);
        FiscalTableLists lists;
        lists.decimals = QStringLiteral("32");
        session.printer.fiscalTables.setLoaded(lists);
    }
    ScaledClock clock;
    QuietMessages messages;
    MemorySettingsStore settings;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    Session session;
};

void BM_MacroPlayerSellsThousandsOfCoupons(benchmark::State& state) {
    // Time-outs a hundred times shorter still leave a loaded machine time to answer.
    Bench bench(100);
    const QByteArray macro = saleMacro();
    const int runs = static_cast<int>(state.range(0));
    // One round first, so that what is allocated once (buffers, the reader) is not counted.
    ThreadMacroPlay(bench.session, macro, 1, {}).run();
    const Holdings start = holdings();
    for (auto _ : state) {
        ThreadMacroPlay player(bench.session, macro, runs, {});
        player.run();
    }
    const Holdings end = holdings();
    report(state, start, end);
    state.counters["errors"] = bench.messages.errors;
    if (bench.messages.errors > 0) {
        static std::string why;
        why = bench.messages.first.toStdString();
        state.SkipWithError(why.c_str());
    }
    state.SetItemsProcessed(state.iterations() * runs);
}
BENCHMARK(BM_MacroPlayerSellsThousandsOfCoupons)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The monitor polling a printer for 24 hours of printer time, a thousand times faster (about
// a minute and a half).
void BM_MonitorWatchesForADay(benchmark::State& state) {
    Bench bench(1000);
    NullDetectionView view;
    const Holdings start = holdings();
    for (auto _ : state) {
        ThreadTestaImpr monitor(bench.session.printer.link, view);
        monitor.start();
        const std::int64_t until = bench.clock.tickMs() + 24LL * 60 * 60 * 1000;
        while (bench.clock.tickMs() < until) {
            bench.clock.sleepMs(60 * 1000);
        }
        monitor.stop();
    }
    const Holdings end = holdings();
    report(state, start, end);
    double frames = 0;
    for (const auto& [command, count] : bench.printer.commandCounts()) {
        frames += count;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_MonitorWatchesForADay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace toolkr
