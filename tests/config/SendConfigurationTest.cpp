#include "config/ConfigFixture.h"
#include "config/SendConfiguration.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "service/ServiceFixture.h"
#include "session/Session.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"
#include "support/RecordingMessages.h"

#include <algorithm>

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fsFrame(char letter, std::uint8_t code, const std::string& fields) {
    Bytes frame = {kFs, std::uint8_t(letter), code};
    frame.insert(frame.end(), fields.begin(), fields.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

// SendConfiguration on the simulated KR-35 H in MIT, in-process.
class SendRun : public ::testing::Test {
  protected:
    SendRun() : printer(ModelKR35H, clock), opener(printer, "COM1") {
        printer.setMitMode(true);
        EXPECT_EQ(link.OpenPort("COM1", 9600), 0);
        link.printer().setConnected(true);
        link.printer().update([](PrinterInfo& info) {
            info.model = ModelKR35H;
            info.serialNumber = "KV0501BR000000000001";
        });
        record = *decodeConfigRecord(fixtureFile()).record;
        options.sendHeader = false;
    }

    SendReport send() {
        hooks.progress = [this](int step, int progress, const QString&) {
            steps.push_back(step);
            progresses.push_back(progress);
            if (stopAtStep != 0 && step == stopAtStep) {
                stop = true;
            }
        };
        hooks.stop = &stop;
        return SendConfiguration(session, record, options, hooks);
    }
    std::vector<Bytes> frames() const { return printer.receivedFrames(); }
    bool sent(const Bytes& frame) const {
        const auto all = frames();
        return std::find(all.begin(), all.end(), frame) != all.end();
    }
    int countOf(char letter, std::uint8_t code) const {
        const auto all = frames();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Bytes& f) {
            return f.size() > 3 && f[0] == kFs && f[1] == letter && f[2] == code;
        }));
    }

    PcClock clock;
    sim::SimPrinter printer;
    sim::SimPortOpener opener;
    RecordingMessages messages;
    MemorySettingsStore settings;
    Session session{clock, messages, settings, opener};
    Link& link = session.printer.link;
    ConfigRecord record;
    SendOptions options;
    SendHooks hooks;
    std::atomic<bool> stop{false};
    int stopAtStep = 0;
    std::vector<int> steps;
    std::vector<int> progresses;
};

TEST_F(SendRun, TheFramesOfTheClearingLinkingDocumentsAndEcfNumber) {
    record.linesBetweenDocuments = "02";
    record.guillotineLines = "05";
    record.guillotine = true;
    record.cutType = '2';
    record.earlyHeader = true;
    options.ecfNumber = "002";
    const SendReport report = send();
    ASSERT_EQ(report.end, SendEnd::Completed) << messages.errors().join('\n').toStdString();
    EXPECT_TRUE(sent({0x1C, 0x4D, 0xC9, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x98}));
    EXPECT_TRUE(sent({0x1C, 0x4D, 0xCE, 0x30, 0x32, 0x9D}));
    EXPECT_TRUE(sent({0x1C, 0x43, 0xD4, 0x32, 0x37, 0x30, 0x32, 0x30, 0x35, 0x32, 0x30, 0x8B}));
    EXPECT_TRUE(sent({0x1C, 0x4D, 0xCB, 0x30, 0x30, 0x32, 0xA8}));
    EXPECT_EQ(countOf('C', 202), 2);  // the two rates; "////" sends nothing
    EXPECT_EQ(countOf('M', 202), 0);  // "Enviar Clichê" off
    EXPECT_EQ(report.ecfNumber, "002");
    EXPECT_EQ(messages.notices().last(), "Iniciação executada com sucesso!");
}

TEST_F(SendRun, SkippedStepsStillCountSo170MeansCompleted) {
    const SendReport report = send();
    ASSERT_EQ(report.end, SendEnd::Completed);
    EXPECT_EQ(report.progress, 170);
    EXPECT_EQ(progresses.back(), 170);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 17);
    const auto skipped = [&](const QString& item) {
        return std::any_of(report.items.begin(), report.items.end(), [&](const SendItem& i) {
            return i.item == item && i.outcome == ItemOutcome::Skipped;
        });
    };
    for (const char* item : {"Clichê", "Logotipo", "Tabela de bancos", "Alíquota 03", "FP01",
                             "FP02", "RG01", "CNFNV01", "CNFNV02"}) {
        EXPECT_TRUE(skipped(QString::fromUtf8(item))) << item;
    }
}

TEST_F(SendRun, ARefusedReportNameEndsTheRunThere) {
    printer.failAlways(sim::CommandKey::fs('C', 205), 38);
    const SendReport report = send();
    EXPECT_EQ(report.end, SendEnd::Failed);
    EXPECT_EQ(report.step, 5);
    EXPECT_EQ(report.item, "RG02");
    ASSERT_FALSE(report.items.empty());
    EXPECT_EQ(report.items.back().outcome, ItemOutcome::Refused);
    EXPECT_TRUE(report.items.back().detail.contains("038"))
        << report.items.back().detail.toStdString();
    EXPECT_EQ(countOf('M', 203), 0);  // no ECF number
    EXPECT_EQ(countOf('C', 206), 0);  // nothing after the refusal
}

TEST_F(SendRun, AStopActsBetweenCommandsAndSendsNoEcfNumber) {
    stopAtStep = 4;
    const SendReport report = send();
    EXPECT_EQ(report.end, SendEnd::Stopped);
    EXPECT_EQ(countOf('M', 203), 0);
    EXPECT_EQ(countOf('C', 205), 0);  // the report names come after step 4
    EXPECT_TRUE(messages.notices().last().startsWith("Envio interrompido no passo 4 de 17"))
        << messages.notices().last().toStdString();
    // The last frame sent was answered: the printer holds what the summary says went in.
    const int accepted = report.count(ItemOutcome::Sent);
    EXPECT_GT(accepted, 0);
}

TEST_F(SendRun, OutOfMitNothingIsSent) {
    printer.setMitMode(false);
    const SendReport report = send();
    EXPECT_EQ(report.end, SendEnd::NotStarted);
    EXPECT_EQ(messages.errors().last(), "Coloque a impressora em MIT!");
    EXPECT_EQ(countOf('M', 201), 0);
    EXPECT_EQ(countOf('M', 200), 0);
}

TEST_F(SendRun, NoTaxpayerAndTheWindowCancelledStopsAfterTheClearing) {
    printer.update([](sim::SimState& s) { s.setStatusBit(sim::kStatusNoUser, true); });
    bool asked = false;
    hooks.recordTaxpayer = [&asked] {
        asked = true;
        return false;
    };
    const SendReport report = send();
    EXPECT_TRUE(asked);
    EXPECT_EQ(report.end, SendEnd::Failed);
    EXPECT_EQ(countOf('M', 201), 1);
    EXPECT_EQ(countOf('C', 202), 0);
}

TEST_F(SendRun, DaylightSavingIsSentOnlyWhenThePrinterDiffers) {
    struct Case {
        bool program;
        const char* printer108;
        int frames;  // FS 'C' 200 sent
        char value;  // its parameter
    };
    const Case cases[] = {
        {true, "0", 1, '1'},
        {true, "1", 0, 0},
        {false, "1", 1, '0'},
        {false, "0", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer108);
        printer.clearReceivedFrames();
        printer.update([&](sim::SimState& s) { s.setRegister(108, c.printer108); });
        options.programDaylightSaving = c.program;
        options.daylightSavingInForce = c.program;
        const SendReport report = send();
        ASSERT_EQ(report.end, SendEnd::Completed);
        EXPECT_EQ(countOf('C', 200), c.frames);
        if (c.frames == 1) {
            EXPECT_TRUE(sent(fsFrame('C', 200, std::string(1, c.value))));
        }
    }
}

}  // namespace
}  // namespace toolkr::testing
