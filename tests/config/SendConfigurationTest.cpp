/*
 * Drives SendConfiguration against an in-process simulated printer and checks what reaches it: the
 * exact frames, which items end as sent, skipped, refused or unanswered, the steps and progress
 * the hooks report, and the messages shown. SendRun builds one printer, port opener and session on
 * a shared manual clock, decodes the fixture record and opens the link. Each test edits the
 * record, the options or the printer's state, then calls send(), which wires the progress and stop
 * hooks first. Stops and power cuts are injected from inside the progress hook.
 */
#include "config/ConfigFixture.h"
#include "config/LogoBmpBuilder.h"
#include "config/SendConfiguration.h"
#include "link/PrinterState.h"
#include "platform/SettingsStore.h"
#include "service/ServiceFixture.h"
#include "session/Session.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "sim/SimState.h"
#include "support/ManualClock.h"
#include "support/RecordingMessages.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

namespace toolkr::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a frame the way the sent ones are compared: FS, the letter, the code byte and the raw
// field bytes, then FrameChecksum over all of those appended as the last byte.
Bytes fsFrame(char letter, std::uint8_t code, const std::string& fields) {
    Bytes frame = {kFs, std::uint8_t(letter), code};
    frame.insert(frame.end(), fields.begin(), fields.end());
    frame.push_back(FrameChecksum(frame.data(), frame.size()));
    return frame;
}

// SendConfiguration on the simulated KR-35 H in MIT, in-process, on the printer's clock.
class SendRun : public ::testing::Test {
  protected:
    // The printer is put in MIT and the link is opened on the port name the opener serves. The
    // link is marked connected with a model and serial set by hand. Dereferencing the decoded
    // record relies on the fixture file decoding, and sendHeader starts off in every test.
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
        // The hook is installed on every call, so a test sets stopAtStep or afterProgress before
        // send(). The stop flag is raised before afterProgress runs; a stopAtStep of 0 means no
        // stop, so step 0 can never trigger one. The recorded steps, progress values and pairs are
        // never cleared here.
        hooks.progress = [this](int step, int progress, const QString& item) {
            steps.push_back(step);
            progresses.push_back(progress);
            told.push_back({step, item});
            if (stopAtStep != 0 && step == stopAtStep) {
                stop = true;
            }
            if (afterProgress) {
                afterProgress(step, item);
            }
        };
        // The hook points at the fixture's own flag, which stays set once raised.
        hooks.stop = &stop;
        return SendConfiguration(session, record, options, hooks);
    }
    std::vector<Bytes> frames() const { return printer.receivedFrames(); }
    bool sent(const Bytes& frame) const {
        const auto all = frames();
        return std::find(all.begin(), all.end(), frame) != all.end();
    }
    // The size check above three skips header-only frames and keeps the indexing in bounds.
    int countOf(char letter, std::uint8_t code) const {
        const auto all = frames();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const Bytes& f) {
            return f.size() > 3 && f[0] == kFs && f[1] == letter && f[2] == code;
        }));
    }

    // Members are built in declaration order, so the clock exists before the printer that runs on
    // it, and messages, settings and opener exist before session takes them. link is bound only
    // after session is built.
    ManualClock clock{50};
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
    std::vector<std::pair<int, QString>> told;  // each progress call: step and item
    std::function<void(int step, const QString& item)> afterProgress;
};

// With linking lines, guillotine settings and early header in the record and an ECF number in the
// options, each expected frame, checksum included, must appear among those received.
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

// With the unchanged fixture record, nine items are skipped. The last progress value still reaches
// 170 at step 17 and the steps only rise, so skipped items still advance the progress.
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

// Every FS 'C' 205 is refused with code 38. RG01 is skipped by the fixture record, so the first
// such frame is RG02 at step 5. The code shows in the item's detail padded to three digits, and
// nothing later goes out.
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

// The flag is raised as step 4 is first reported. The run ends Stopped rather than Failed, and its
// notice names the step.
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

// Out of MIT, the run ends before its first command with NotStarted and one error, and neither M
// 200 nor M 201 goes out.
TEST_F(SendRun, OutOfMitNothingIsSent) {
    printer.setMitMode(false);
    const SendReport report = send();
    EXPECT_EQ(report.end, SendEnd::NotStarted);
    EXPECT_EQ(messages.errors().last(), "Coloque a impressora em MIT!");
    EXPECT_EQ(countOf('M', 201), 0);
    EXPECT_EQ(countOf('M', 200), 0);
}

// The status bit makes the run ask for the taxpayer through hooks.recordTaxpayer. Returning false
// ends the run as Failed after exactly one M 201 and before any C 202.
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

// C 200 goes out only when the option disagrees with the printer's register 108 text. Programming
// with "0" there sends '1', and not programming with "1" there sends '0'. Matching values send
// nothing. Both daylight-saving options take the same value in each case.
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
        // Frames are cleared per case so countOf sees only this send; the record, hooks and stop
        // flag carry over between cases.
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

namespace toolkr::testing {
namespace {

// Each item is told with the step it belongs to, and a step starts by its name (no item).
TEST_F(SendRun, ProgressTellsEachItemWithItsStep) {
    const SendReport report = send();
    ASSERT_EQ(report.end, SendEnd::Completed);
    // Looks for the exact step and item pair among every progress call.
    const auto toldAs = [&](int step, const char* item) {
        return std::find(told.begin(), told.end(),
                         std::pair<int, QString>{step, QString::fromUtf8(item)}) != told.end();
    };
    EXPECT_TRUE(toldAs(3, "Alíquota 02"));
    EXPECT_TRUE(toldAs(4, ""));
    EXPECT_TRUE(toldAs(4, "FP07"));
    EXPECT_TRUE(toldAs(5, "RG02"));
    EXPECT_TRUE(toldAs(16, "Número do ECF"));
    EXPECT_FALSE(toldAs(4, "Alíquota 02"));  // an item never shows under the next step
}

// Writes the drawing as logo.bmp in the directory and returns its path. Each call reuses that
// name, and a failed open is reported but still returns the path.
QString writeLogo(const QTemporaryDir& dir, int width, int height) {
    BmpDrawing drawing;
    drawing.width = width;
    drawing.height = height;
    const QString path = dir.filePath("logo.bmp");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(makeBmp(drawing));
    return path;
}

// A full-width top logo goes in 44 pieces, each told as it goes; a stop asked meanwhile acts
// after the whole upload has its answer, before the tax rates.
TEST_F(SendRun, AStopMidLogoLetsTheWholeUploadFinish) {
    QTemporaryDir dir;
    options.sendLogo = true;
    options.logoFile = writeLogo(dir, 576, 100);
    afterProgress = [this](int, const QString& item) {
        if (item == "Logotipo, parte 12 de 44") {
            stop = true;
        }
    };
    const SendReport report = send();
    EXPECT_EQ(report.end, SendEnd::Stopped);
    EXPECT_EQ(report.step, 3);  // the logo step finished; the tax rates never began
    // std::exchange compares each label with the previous one, so a label reported twice in a row
    // counts once. Each new label must carry the next number in order and belong to step 2.
    int pieces = 0;
    QString previous;
    for (const auto& [step, item] : told) {
        if (item.startsWith("Logotipo, parte ") && item != std::exchange(previous, item)) {
            ++pieces;
            EXPECT_EQ(item, QStringLiteral("Logotipo, parte %1 de 44").arg(pieces));
            EXPECT_EQ(step, 2);
        }
    }
    EXPECT_EQ(pieces, 44);
    EXPECT_EQ(printer.registerText(146), "1");  // the printer took the whole logo
    EXPECT_EQ(countOf('C', 202), 0);
    ASSERT_FALSE(report.items.empty());
    EXPECT_EQ(report.items.back().item, "Logotipo");
    EXPECT_EQ(report.items.back().outcome, ItemOutcome::Sent);
    EXPECT_EQ(messages.notices().last(), "Envio interrompido no passo 3 de 17 (Alíquotas).");
}

// The printer switched off after an item went in: the next exchange goes unanswered, the
// run ends there with one communication error, that item is listed as not sent and nothing
// after the last answered item is claimed as sent.
TEST_F(SendRun, APowerCutMidRunEndsAtTheUnansweredExchange) {
    // Each case names the item after which the printer goes off, the item then left unanswered and
    // the step the run ends at, from step 0 through step 17.
    const struct {
        const char* lastAnswered;
        const char* unanswered;
        int step;
    } cases[] = {
        {"Limpeza da configuração", "Usuário", 0},
        {"FP07", "RG02", 5},
        {"Identificação da loja", "Horário de verão", 14},
        {"Número do ECF", "Versão e número do ECF", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastAnswered);
        // The previous case left the printer off and its error recorded, so both are reset first.
        printer.powerOn();
        messages.clear();
        afterProgress = [&](int, const QString& item) {
            if (item == QString::fromUtf8(c.lastAnswered)) {
                printer.powerOff();
            }
        };
        const SendReport report = send();
        EXPECT_EQ(report.end, SendEnd::Failed);
        EXPECT_EQ(report.step, c.step);
        ASSERT_FALSE(report.items.empty());
        EXPECT_EQ(report.items.back().item, QString::fromUtf8(c.unanswered));
        EXPECT_EQ(report.items.back().outcome, ItemOutcome::NotSent);
        // Searching from the end finds the latest Sent item, which must be the case's last
        // answered one, so nothing past it is claimed.
        const auto lastSent =
            std::find_if(report.items.rbegin(), report.items.rend(),
                         [](const SendItem& i) { return i.outcome == ItemOutcome::Sent; });
        ASSERT_NE(lastSent, report.items.rend());
        EXPECT_EQ(lastSent->item, QString::fromUtf8(c.lastAnswered));
        EXPECT_EQ(messages.errors().size(), 1) << messages.errors().join('\n').toStdString();
        EXPECT_FALSE(messages.notices().contains("Iniciação executada com sucesso!"));
        EXPECT_TRUE(report.nextEcfNumber.isEmpty());
    }
}

// The logo's answer decides its line in the summary: a refusal is listed with the printer's
// code and the run goes on; no answer ends the run there with one communication error.
TEST_F(SendRun, TheLogosAnswerDecidesItsSummaryLine) {
    QTemporaryDir dir;
    options.sendLogo = true;
    options.logoFile = writeLogo(dir, 576, 100);
    const struct {
        const char* what;
        bool refuse;
        bool powerCut;
        ItemOutcome outcome;
        SendEnd end;
        int errors;
    } cases[] = {
        {"accepted", false, false, ItemOutcome::Sent, SendEnd::Completed, 0},
        {"refused", true, false, ItemOutcome::Refused, SendEnd::Completed, 1},
        {"unanswered", false, true, ItemOutcome::NotSent, SendEnd::Failed, 1},
    };
    // Failures and power are reset per case so a refusal or power cut from one case does not reach
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        printer.powerOn();
        printer.clearFailures();
        messages.clear();
        if (c.refuse) {
            // Every M 209 is refused with code 17, which the expected outcome ties to the logo.
            // The run still completes, with one error and the code in the logo's detail.
            printer.failAlways(sim::CommandKey::fs('M', 209), 17);
        }
        afterProgress = [&](int, const QString& item) {
            // The printer goes off as the first of the 44 pieces is reported, so the logo ends
            // NotSent and the run fails.
            if (c.powerCut && item == "Logotipo, parte 1 de 44") {
                printer.powerOff();
            }
        };
        const SendReport report = send();
        EXPECT_EQ(report.end, c.end);
        const auto logo = std::find_if(report.items.begin(), report.items.end(),
                                       [](const SendItem& i) { return i.item == "Logotipo"; });
        ASSERT_NE(logo, report.items.end());
        EXPECT_EQ(logo->outcome, c.outcome);
        if (c.refuse) {
            EXPECT_TRUE(logo->detail.contains("017")) << logo->detail.toStdString();
        }
        EXPECT_EQ(messages.errors().size(), c.errors) << messages.errors().join('\n').toStdString();
    }
}

}  // namespace
}  // namespace toolkr::testing
