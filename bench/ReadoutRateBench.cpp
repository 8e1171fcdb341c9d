// Detail-tape download rate over a pseudo-terminal paced as a serial line (what toolkr-sim
// --pace does): from the readout frame sent to the raw file complete, over more than 1 MiB of
// generated documents, at 115200 and 230400 bit/s. The counters give the rate the tool got,
// its share of the line's speed/10 bytes per second, and the rate the simulator held.

#include "link/Link.h"
#include "link/LinkTurn.h"
#include "link/PrinterState.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/PortMap.h"
#include "platform/PosixSerialPort.h"
#include "reports/ReadoutDownload.h"
#include "sim/PtyPrinterServer.h"
#include "sim/SimPrinter.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>
#include <string>

namespace toolkr {
namespace {

// Documents of each kind: 210 of the 17 kinds make about 1.09 MB of print streams.
constexpr int kPerKind = 210;
constexpr long kDocuments = kPerKind * 17L;
const char* const kPort = "COM3";

class SilentMessages final : public Messages {
  public:
    void error(const QString& text, const QString&) override { last = text; }
    void notice(const QString&, const QString&) override {}
    bool ask(const QString&, const QString&) override { return false; }
    std::optional<QString> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    void beep() override {}
    QString last;
};

void BM_DetailTapeReadoutRate(benchmark::State& state) {
    const int speed = static_cast<int>(state.range(0));
    sim::SimPrinter printer(ModelKR35H);
    printer.setSpeed(speed);
    printer.update([](sim::SimState& sim) { sim.mfd().prefill(kPerKind); });
    sim::PtyPrinterServer server(printer);
    server.setPace(true);
    std::string error;
    if (!server.start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    PortMap map;
    map.setPath(PortMap::portNumber(kPort), server.slavePath());
    DevicePortOpener opener(map);
    SilentMessages messages;
    Link link(opener, systemClock(), messages);
    if (link.OpenPort(kPort, speed) != 0) {
        state.SkipWithError("the pseudo-terminal did not open");
        return;
    }
    link.printer().setConnected(true);
    link.printer().update([](PrinterInfo& info) { info.model = ModelKR35H; });
    const std::optional<LinkTurn> turn = link.tryTurn();

    const CmdKR11::DetailTapeRequest request{'2', "000001", std::to_string(kDocuments),
                                             std::string(31, '1')};
    std::uint64_t bytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fita.bin"));
        ReadoutControl control;
        control.byteLimit = 1ULL << 30;  // no register read before the frame
        const auto start = std::chrono::steady_clock::now();
        const ReadoutEnd end = DownloadDetailTape(link, request, {path, true}, control);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (end != ReadoutEnd::Complete) {
            state.SkipWithError(messages.last.toStdString().c_str());
            return;
        }
        state.SetIterationTime(took.count());
        bytes += static_cast<std::uint64_t>(QFileInfo(path).size());
        seconds += took.count();
    }
    const double rate = static_cast<double>(bytes) / seconds;
    const double held = static_cast<double>(server.pacedBytes()) /
                        (static_cast<double>(server.pacedTime().count()) / 1e6);
    state.counters["file_bytes"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
    state.counters["tool_bytes_per_s"] = rate;
    state.counters["line_percent"] = 100.0 * rate / (speed / 10.0);
    state.counters["sim_held_bytes_per_s"] = held;
    state.counters["sim_held_percent"] = 100.0 * held / (speed / 10.0);
    link.ClosePort();
}
BENCHMARK(BM_DetailTapeReadoutRate)
    ->Arg(115200)
    ->Arg(230400)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace toolkr
