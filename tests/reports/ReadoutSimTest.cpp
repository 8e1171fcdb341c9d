// Detail-tape and fiscal memory downloads against the simulated printer: the files they
// leave, the command each printer gets, silences, a lost line, a stop and write failures.

#include "ReportFixture.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "reports/DetailTapeText.h"
#include "reports/ReadoutDownload.h"
#include "sim/MfdContents.h"
#include "support/ManualClock.h"
#include "support/SimRig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const std::string kDefaultFilter = "0011011000011111100000000000000";

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray asBytes(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

QByteArray textOf(const Bytes& raw, int model) {
    DetailTapeConverter converter(escEHasParameter(model));
    std::string text;
    converter.feed(raw, text);
    return QByteArray::fromStdString(text);
}

// What a fresh simulated printer holds, to compute the expected files from.
const sim::MfdContents& freshMfd() {
    static const sim::MfdContents mfd;
    return mfd;
}

void appendStream(Bytes& out, long coo) {
    const Bytes stream = freshMfd().printStream(coo);
    out.insert(out.end(), stream.begin(), stream.end());
}

const Bytes kEndMarker = {0xFF, 0x0D};

class ReadoutSim : public ::testing::TestWithParam<Wire> {
  protected:
    explicit ReadoutSim(int model = ModelKR35H, const char* firmware = nullptr)
        : rig(GetParam(), model, clock) {
        if (firmware != nullptr) {
            rig.printer.setFirmware(firmware);
        }
        rig.printer.setSpeed(115200);
        rig.printer.setPrintDuration(100ms);
        EXPECT_TRUE(rig.open(115200));
        rig.link.printer().setConnected(true);
        rig.identify();
        held.emplace(*rig.link.tryTurn());
    }

    QStringList filesLeft() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    ReportClock clock;
    SimRig rig;
    std::optional<LinkTurn> held;
    QTemporaryDir dir;
};

TEST_P(ReadoutSim, FilteredDownloadKeepsTheChosenKinds) {
    const QString raw = dir.filePath("raw.bin");
    const QString text = dir.filePath("fita.txt");
    const CmdKR11::DetailTapeRequest request{'2', "000001", "000040", kDefaultFilter};
    ASSERT_EQ(DownloadDetailTape(rig.link, request, {raw, true}, {}), ReadoutEnd::Complete);
    ASSERT_EQ(DownloadDetailTape(rig.link, request, {text, false}, {}), ReadoutEnd::Complete);

    Bytes expected;
    for (long coo = 1; coo <= 40; ++coo) {
        if (kDefaultFilter[static_cast<std::size_t>(freshMfd().document(coo).kind - 1)] == '1') {
            appendStream(expected, coo);
        }
    }
    expected.insert(expected.end(), kEndMarker.begin(), kEndMarker.end());
    EXPECT_EQ(fileBytes(raw), asBytes(expected));
    EXPECT_EQ(fileBytes(text), textOf(expected, ModelKR35H));
    EXPECT_EQ(rig.messages.notices(), QStringList({"Arquivo Recebido!", "Arquivo Recebido!"}));
    EXPECT_TRUE(rig.messages.errors().isEmpty()) << rig.messages.errors().join('|').toStdString();
    EXPECT_EQ(filesLeft(), QStringList({"fita.txt", "raw.bin"}));
}

TEST_P(ReadoutSim, ARefusedRangeLeavesTheEarlierFile) {
    const QString path = dir.filePath("fita.txt");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const CmdKR11::DetailTapeRequest outside{'2', "000001", "999999", kDefaultFilter};
    EXPECT_EQ(DownloadDetailTape(rig.link, outside, {path, false}, {}), ReadoutEnd::BadHeader);
    EXPECT_EQ(rig.messages.errors(),
              QStringList({"Erro ao ler Fita Detalhe.\r\nVerifique se o intervalo do COO/Data é "
                           "válido.\r\n\n"}));
    EXPECT_EQ(fileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(filesLeft(), QStringList({"fita.txt"}));
}

TEST_P(ReadoutSim, AStopDrainsThePrinterAndLeavesNoFile) {
    rig.printer.update([](sim::SimState& state) { state.mfd().shape() = {512, 300ms, false}; });
    const QString path = dir.filePath("fita.txt");
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    ReadoutControl control;
    std::uint64_t seen = 0;
    int drains = 0;
    control.progress = [&](std::uint64_t received) { seen = received; };
    control.stopRequested = [&] { return seen > 0; };
    control.draining = [&] { ++drains; };
    const CmdKR11::DetailTapeRequest request{'2', "000001", "000051", std::string(31, '1')};
    EXPECT_EQ(DownloadDetailTape(rig.link, request, {path, false}, control), ReadoutEnd::Stopped);
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(fileBytes(path), QByteArray("earlier"));
    EXPECT_EQ(filesLeft(), QStringList({"fita.txt"}));
    EXPECT_TRUE(rig.messages.errors().isEmpty());
    // The printer's tail was read to its marker: the next command gets its own answer.
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "104"), rig.printer.registerText(104));
}

// Keeps what it is given, stalling now and then as a busy disk does.
class StallingSink final : public ReadoutSink {
  public:
    StallingSink(Clock& clock, std::int64_t stallMs) : clock_(clock), stallMs_(stallMs) {}
    bool write(std::span<const std::uint8_t> bytes) override {
        if (++writes_ % 3 == 0) {
            clock_.sleepMs(stallMs_);
        }
        kept.insert(kept.end(), bytes.begin(), bytes.end());
        return true;
    }
    Bytes kept;

  private:
    Clock& clock_;
    std::int64_t stallMs_;
    int writes_ = 0;
};

TEST_P(ReadoutSim, AStalledDiskLosesNothing) {
    rig.printer.update([](sim::SimState& state) { state.mfd().prefill(20); });
    // Stalls of 5 s, far longer than the printer's pauses: the link keeps what comes meanwhile.
    StallingSink sink(clock, 5000);
    const long last = 20 * 17;
    ASSERT_EQ(CmdKR11::ReadDetailTapeFiltered(rig.link, '2', "000001", std::to_string(last),
                                              std::string(31, '1'), sink, {}),
              ReadoutEnd::Complete);
    sim::MfdContents mfd;
    mfd.prefill(20);
    Bytes expected;
    for (long coo = 1; coo <= last; ++coo) {
        const Bytes stream = mfd.printStream(coo);
        expected.insert(expected.end(), stream.begin(), stream.end());
    }
    expected.insert(expected.end(), kEndMarker.begin(), kEndMarker.end());
    EXPECT_EQ(sink.kept, expected);
}

TEST_P(ReadoutSim, ShortSilencesDoNotAddUpToATimeOut) {
    // Gaps of 2 s (about 13 empty reads each) after every 200 bytes: far more than 200 empty
    // reads in all over the fiscal memory reading, which still completes.
    rig.printer.update([](sim::SimState& state) {
        state.mfd().prefill(40);
        state.mfd().shape() = {200, 2000ms, false};
    });
    const QString path = dir.filePath("lmf.txt");
    EXPECT_EQ(DownloadFiscalMemory(rig.link, '1', "000001", "002029", {path, true}, {}),
              ReadoutEnd::Complete);
    const Bytes expected = [] {
        sim::MfdContents mfd;
        mfd.prefill(40);
        return mfd.fiscalMemoryText(1, 40, false);
    }();
    EXPECT_EQ(fileBytes(path), asBytes(expected));
    EXPECT_TRUE(rig.messages.errors().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Wires, ReadoutSim, ::testing::Values(Wire::InProcess, Wire::Pty));

// A KR-11 of the first firmware: one frame per COO.
class ReadoutSimFirstKr11 : public ReadoutSim {
  protected:
    ReadoutSimFirstKr11() : ReadoutSim(ModelKR11, "010000") {}
};

TEST_P(ReadoutSimFirstKr11, ReadsCooByCoo) {
    const QString path = dir.filePath("fita.bin");
    const CmdKR11::DetailTapeRequest request{'2', "000003", "000005", {}};
    std::vector<long> coos;
    ReadoutControl control;
    control.cooStarted = [&](long coo, long index, long count) {
        coos.push_back(coo);
        EXPECT_EQ(index, coo - 2);
        EXPECT_EQ(count, 3);
    };
    ASSERT_EQ(DownloadDetailTape(rig.link, request, {path, true}, control), ReadoutEnd::Complete);
    EXPECT_EQ(coos, std::vector<long>({3, 4, 5}));
    Bytes expected;
    for (long coo = 3; coo <= 5; ++coo) {
        appendStream(expected, coo);
        expected.insert(expected.end(), kEndMarker.begin(), kEndMarker.end());
    }
    EXPECT_EQ(fileBytes(path), asBytes(expected));
    int readFrames = 0;
    for (const Bytes& frame : rig.printer.receivedFrames()) {
        readFrames += frame.size() == 13 && frame[1] == 'R' && frame[2] == 201 ? 1 : 0;
    }
    EXPECT_EQ(readFrames, 3);
}

TEST_P(ReadoutSimFirstKr11, AReversedRangeGivesAnEmptyFile) {
    const QString path = dir.filePath("fita.txt");
    rig.printer.clearReceivedFrames();
    const CmdKR11::DetailTapeRequest request{'2', "000005", "000003", {}};
    EXPECT_EQ(DownloadDetailTape(rig.link, request, {path, false}, {}), ReadoutEnd::Complete);
    EXPECT_EQ(fileBytes(path), QByteArray());
    EXPECT_EQ(rig.messages.notices(), QStringList({"Arquivo Recebido!"}));
    for (const Bytes& frame : rig.printer.receivedFrames()) {
        EXPECT_FALSE(frame.size() > 2 && frame[1] == 'R' && frame[2] == 201);
    }
}

INSTANTIATE_TEST_SUITE_P(Wires, ReadoutSimFirstKr11, ::testing::Values(Wire::InProcess, Wire::Pty));

// A KR-2400 of the second firmware: the COO range in one answer.
class ReadoutSimRangeKr2400 : public ReadoutSim {
  protected:
    ReadoutSimRangeKr2400() : ReadoutSim(ModelKR2400, "010100") {}
};

TEST_P(ReadoutSimRangeKr2400, ReadsTheRangeWithTheMarkerSplit) {
    rig.printer.update([](sim::SimState& state) { state.mfd().shape().splitMarker = true; });
    const QString path = dir.filePath("fita.bin");
    const CmdKR11::DetailTapeRequest request{'2', "000010", "000012", kDefaultFilter};
    ASSERT_EQ(DownloadDetailTape(rig.link, request, {path, true}, {}), ReadoutEnd::Complete);
    Bytes expected;
    for (long coo = 10; coo <= 12; ++coo) {
        appendStream(expected, coo);
    }
    expected.insert(expected.end(), kEndMarker.begin(), kEndMarker.end());
    EXPECT_EQ(fileBytes(path), asBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Wires, ReadoutSimRangeKr2400,
                         ::testing::Values(Wire::InProcess, Wire::Pty));

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

class CollectingSink final : public ReadoutSink {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        kept.insert(kept.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::vector<std::uint8_t> kept;
};

// Faults in process only: the printer's power is CTS. The clock moves only when its waits
// run out, so the work between the reads (slower under the sanitizers) does not count as
// silence.
class ReadoutFaults : public ::testing::Test {
  public:
    explicit ReadoutFaults(int clockFactor = 20)
        : clock(clockFactor), rig(Wire::InProcess, ModelKR35H, clock) {
        rig.printer.setSpeed(115200);
        rig.printer.setPrintDuration(100ms);
        EXPECT_TRUE(rig.open(115200));
        rig.link.printer().setConnected(true);
        rig.link.printer().update([](PrinterInfo& info) { info.model = ModelKR35H; });
        held.emplace(*rig.link.tryTurn());
    }

    // After the header, the rest of the answer waits `gap` for every `bytes` bytes.
    void slowAnswers(std::size_t bytes, std::chrono::milliseconds gap) {
        rig.printer.update([&](sim::SimState& state) {
            state.mfd().shape() = {bytes, gap, false};
        });
    }
    void TestBody() override {}

    ManualClock clock;
    SimRig rig;
    std::optional<LinkTurn> held;
    QTemporaryDir dir;
    const CmdKR11::DetailTapeRequest everything{'2', "000001", "000051", std::string(31, '1')};
};

TEST(ReadoutSilence, EndsEachReadoutWithItsTimeOut) {
    struct Case {
        const char* name;
        std::chrono::milliseconds gap;
        bool detailTape;
        ReadoutEnd end;
        QStringList errors;
    };
    const std::vector<Case> cases = {
        // 24 000 empty reads of 150 ms: an hour.
        {"detail tape, 20 minutes", std::chrono::minutes(20), true, ReadoutEnd::Complete, {}},
        // A silence far longer than the limit: the printer's own wait must not run out
        // before the tool has counted its empty reads.
        {"detail tape, silent",
         std::chrono::hours(1000),
         true,
         ReadoutEnd::Timeout,
         {"Erro ao ler Fita Detalhe (TIMEOUT)"}},
        // 200 empty reads: 30 seconds.
        {"fiscal memory, 20 s", std::chrono::seconds(20), false, ReadoutEnd::Complete, {}},
        {"fiscal memory, silent",
         std::chrono::hours(1000),
         false,
         ReadoutEnd::Timeout,
         {"Erro ao ler Memória Fiscal (TIMEOUT)"}},
    };
    for (const Case& c : cases) {
        // A printer of its own (a late answer must not reach the next case), and an hour of
        // silence in seconds: 2000 times faster than real time. Only the readout's own reads
        // run on it, whose short waits are many: a single long wait would run out in real
        // time before a loaded machine had answered it.
        ReadoutFaults fault(2000);
        // One long gap within the answer's body.
        fault.slowAnswers(c.detailTape ? 8000 : 100, c.gap);
        CollectingSink sink;
        const ReadoutEnd end =
            c.detailTape
                ? CmdKR11::ReadDetailTapeFiltered(fault.rig.link, '2', "000001", "000051",
                                                  std::string(31, '1'), sink, {})
                : CmdKR11::ReadFiscalMemory(fault.rig.link, '1', "000001", "002029", &sink, {});
        EXPECT_EQ(end, c.end) << c.name;
        EXPECT_EQ(fault.rig.messages.errors(), c.errors) << c.name;
        EXPECT_FALSE(sink.kept.empty()) << c.name << ": what came before the silence is kept";
    }
}

TEST_F(ReadoutFaults, PowerLossIsOneCommunicationError) {
    slowAnswers(300, 1000ms);
    ReadoutControl control;
    control.progress = [&](std::uint64_t received) {
        if (received > 600) {
            rig.printer.powerOff();
        }
    };
    const QString path = dir.filePath("fita.txt");
    EXPECT_EQ(DownloadDetailTape(rig.link, everything, {path, false}, control),
              ReadoutEnd::LineLost);
    EXPECT_EQ(rig.messages.errors(), QStringList({"ERRO DE COMUNICAÇÃO!"}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Gives up after `limit` bytes.
class FailingSink final : public ReadoutSink {
  public:
    explicit FailingSink(std::size_t limit) : limit_(limit) {}
    bool write(std::span<const std::uint8_t> bytes) override {
        written_ += bytes.size();
        return written_ <= limit_;
    }

  private:
    std::size_t limit_;
    std::size_t written_ = 0;
};

TEST_F(ReadoutFaults, AWriteErrorDrainsAndTellsOnce) {
    slowAnswers(500, 200ms);
    FailingSink sink(700);
    int drains = 0;
    ReadoutControl control;
    control.draining = [&] { ++drains; };
    EXPECT_EQ(CmdKR11::ReadDetailTapeFiltered(rig.link, '2', "000001", "000051",
                                              std::string(31, '1'), sink, control),
              ReadoutEnd::WriteFailed);
    EXPECT_EQ(drains, 1);
    EXPECT_EQ(rig.messages.errors(), QStringList({"Erro ao gravar arquivo!"}));
    EXPECT_EQ(CmdKR11::ReadRegister(rig.link, "104"), rig.printer.registerText(104))
        << "the readout's tail was read before the next command";
}

TEST_F(ReadoutFaults, ARunawayAnswerStopsAtTheLimit) {
    ReadoutControl control;
    control.byteLimit = 1000;
    const QString path = dir.filePath("fita.txt");
    EXPECT_EQ(DownloadDetailTape(rig.link, everything, {path, false}, control),
              ReadoutEnd::TooLong);
    EXPECT_EQ(rig.messages.errors().size(), 1);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ReadoutByteLimit, FromTheMemorySize) {
    EXPECT_EQ(readoutByteLimit(std::string_view("00800000")), 0x800000U + 0x200000U + (1U << 20));
    EXPECT_EQ(readoutByteLimit(std::string_view("9")), 4ULL << 30);
    EXPECT_EQ(readoutByteLimit(std::nullopt), 4ULL << 30);
    EXPECT_EQ(readoutByteLimit(std::string_view("0080G000")), 4ULL << 30);
}

TEST_F(ReadoutFaults, PrintingNeedsMitAndWaitsForThePaper) {
    EXPECT_FALSE(CmdKR11::PrintDetailTape(rig.link, '2', "000001", "000005"));
    ASSERT_EQ(rig.messages.errors().size(), 1);
    EXPECT_TRUE(rig.messages.errors().front().contains("017"))
        << rig.messages.errors().front().toStdString();
    rig.messages.clear();
    rig.printer.setMitMode(true);
    // Longer than the first wait: the answer comes during the slower polling.
    rig.printer.setPrintDuration(30s);
    EXPECT_TRUE(CmdKR11::PrintDetailTape(rig.link, '2', "000001", "000005"));
    EXPECT_TRUE(rig.messages.errors().isEmpty());
    rig.printer.setPrintDuration(std::chrono::minutes(5));
    EXPECT_FALSE(CmdKR11::PrintDetailTape(rig.link, '2', "000001", "000005"));
    EXPECT_EQ(rig.messages.errors(),
              QStringList({"Erro ao executar Impressão de Fita Detalhe!\r\n(Verifique se ajuste "
                           "do relógio foi realizado)\r\n"}));
}

TEST_F(ReadoutFaults, FiscalMemoryOnPaper) {
    EXPECT_EQ(CmdKR11::ReadFiscalMemory(rig.link, '3', "000001", "002029", nullptr, {}),
              ReadoutEnd::Complete);
    EXPECT_EQ(CmdKR11::ReadFiscalMemory(rig.link, '2', "000009", "000001", nullptr, {}),
              ReadoutEnd::Refused);
    EXPECT_EQ(rig.messages.errors().size(), 1);
}

}  // namespace
}  // namespace toolkr::testing

namespace toolkr::testing {
namespace {

// The line itself fails (the device goes away) in the middle of a readout: it ends at once
// with one communication error instead of counting an hour of empty reads.
TEST_F(ReportLinkTest, AFailedLineEndsTheReadoutAtOnce) {
    peer = std::make_unique<ScriptedPeer>([](const Bytes& frame) {
        if (frame.size() > 3 && frame[1] == 'R' && frame[2] == 201) {
            Bytes answer = {':', 0xC9, '0', '2', '4', '0', '0', '0', 0x0D, 0xF8};
            answer.insert(answer.end(), 100, 'x');  // and no end marker
            return answer;
        }
        return Bytes{};
    });
    ASSERT_EQ(link.OpenPort(peer->devicePath(), 9600), 0) << link.lastOpenError();
    link.printer().setConnected(true);
    CollectingSink sink;
    ReadoutControl control;
    control.progress = [&](std::uint64_t) { peer.reset(); };
    EXPECT_EQ(CmdKR11::ReadDetailTapeFiltered(link, '2', "000001", "000002", std::string(31, '1'),
                                              sink, control),
              ReadoutEnd::LineLost);
    EXPECT_EQ(messages.errors(), QStringList({"ERRO DE COMUNICAÇÃO!"}));
    EXPECT_TRUE(link.lineFailed());
}

}  // namespace
}  // namespace toolkr::testing
