// The tool's tables held against the simulator's own statement of the printer: models and
// their ports, error codes, status bits and line speeds. The two are written apart, so a
// wrong entry on either side fails here.

#include "detection/Identification.h"
#include "detection/RecordingDetectionView.h"
#include "detection/ThreadTestaImpr.h"
#include "link/CheckResponse.h"
#include "link/CmdKR11.h"
#include "link/Frame.h"
#include "link/Models.h"
#include "link/StatusBits.h"
#include "sim/PrinterErrors.h"
#include "sim/PrinterModels.h"
#include "sim/PrinterSpeeds.h"
#include "sim/PrinterStatusBits.h"
#include "support/SimRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace toolkr::testing {
namespace {

QString qtext(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each answer is delivered after the line's interval time-out of silence: 25 ms at this
// speed instead of 50 ms at 9600, for the tests that exchange many frames.
constexpr int kFastLine = 38400;

TEST(SimAgreement, DetectionNamesEveryModelAndPortAsThePrinterDoes) {
    EXPECT_EQ(sim::kPrinterModels.size(), kModels.size());
    for (const sim::PrinterModel& model : sim::kPrinterModels) {
        SCOPED_TRACE(std::string(model.name));
        SimRig rig(Wire::InProcess, model.number);
        RecordingDetectionView view;
        const std::atomic<bool> stop{false};
        ASSERT_EQ(DetectPrinter(rig.link, view, stop), 0);

        const sim::PrinterPort& fiscal = model.ports.front();
        EXPECT_TRUE(view.calls().contains(QStringLiteral("model:") + qtext(model.name)))
            << view.calls().join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(view.calls().contains(QStringLiteral("portType:") + qtext(fiscal.name)));
        PrinterInfo info = rig.link.printer().snapshot();
        EXPECT_EQ(info.model, model.number);
        EXPECT_EQ(info.modelCode, model.code);
        EXPECT_EQ(info.serialNumber, sim::simSerialNumber(model.number));
        EXPECT_EQ(info.firmwareVersion, std::stoi(std::string(model.firmware)));
        EXPECT_EQ(info.portType, fiscal.portType);

        // The same printer wired through each of its other ports.
        for (const sim::PrinterPort& port : model.ports.subspan(1)) {
            SCOPED_TRACE(std::string(port.name));
            rig.printer.setRegister(144, std::string(1, port.registerValue));
            ReadPrinterIdentity(rig.link);
            info = rig.link.printer().snapshot();
            EXPECT_EQ(info.portType, port.portType);
            EXPECT_EQ(info.portTypeText, port.name);
            EXPECT_EQ(info.model, model.number);
        }
    }
}

TEST(SimAgreement, EveryRefusalOfThePrinterIsInTheToolsErrorTable) {
    sim::SimPrinter printer;
    const std::vector<std::uint8_t> xReading = Frame::fs('F', 235).byte('0').bytes();
    std::set<int> codes;
    for (const auto& [code, meaning] : sim::kPrinterErrorMeanings) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(codes.insert(code).second) << "listed twice";
        printer.failNext(sim::CommandKey::fs('F', 235), code);
        // The response buffer as the link leaves it: the answer, then zero bytes.
        std::vector<std::uint8_t> response = printer.receive(xReading, 9600).joined();
        const int count = static_cast<int>(response.size());
        response.resize(kResponseSize, 0);

        RecordingMessages messages;
        EXPECT_FALSE(CheckResponse(messages, count, response.data()));
        const QString digits = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(messages.errors(),
                  QStringList{QStringLiteral("Erro ao executar comando <235>\r\n\nERRO: ") +
                              digits + QStringLiteral("\r\n\n") + qtext(meaning)});
    }
}

TEST(SimAgreement, EveryStatusBitMeansToTheToolWhatThePrinterMeans) {
    SimRig rig(Wire::InProcess);
    rig.printer.setSpeed(kFastLine);
    ASSERT_TRUE(rig.open(kFastLine));
    QStringList meanings;
    for (const sim::PrinterStatusBit& bit : sim::kPrinterStatusBits) {
        SCOPED_TRACE(::testing::Message() << "nibble " << bit.nibble << " bit " << bit.bit);
        rig.printer.setStatusBit(bit, true);
        StatusNibbles status{};
        ASSERT_TRUE(CmdKR11::PollStatus(rig.link, status));
        EXPECT_TRUE(statusBitSet(status, bit.nibble, bit.bit));
        const QStringList expected =
            bit.meaning.empty() ? QStringList{} : QStringList{qtext(bit.meaning)};
        EXPECT_EQ(statusLabels(status), expected);
        if (!bit.meaning.empty()) {
            meanings << qtext(bit.meaning);
        }
        rig.printer.setStatusBit(bit, false);
    }
    // Every bit the tool names is one the printer reports.
    EXPECT_EQ(static_cast<std::size_t>(meanings.size()), kStatusBits.size());

    // The bits the tool acts on rather than shows.
    const auto readsWith = [&](const sim::PrinterStatusBit& bit, bool on) {
        rig.printer.setStatusBit(bit, on);
        StatusNibbles status{};
        EXPECT_TRUE(CmdKR11::PollStatus(rig.link, status));
        return status;
    };
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        rig.printer.setStatusBit(sim::kStatusMit, on);
        EXPECT_EQ(CmdKR11::InMitMode(rig.link), on);
        rig.printer.setStatusBit(sim::kStatusNoUser, on);
        EXPECT_EQ(CmdKR11::UserProgrammed(rig.link), !on);
        EXPECT_EQ(statusBitSet(readsWith(sim::kStatusWarning, on), kNibbleLamp, kBitYellowLamp),
                  on);
        EXPECT_EQ(statusBitSet(readsWith(sim::kStatusPrinting, on), kNibbleLamp, kBitPrinting), on);
    }
}

TEST(SimAgreement, EverySpeedOfThePrinterIsReachedByTheToolsSpeedChange) {
    std::set<int> printerSpeeds;
    for (const sim::SpeedCode& code : sim::kSpeedCodes) {
        SCOPED_TRACE(code.speed);
        printerSpeeds.insert(code.speed);
        EXPECT_EQ(CmdKR11::SpeedCode(code.speed), code.code);
        SimRig rig(Wire::InProcess);
        rig.printer.setSpeed(code.speed == 9600 ? kFastLine : 9600);
        ASSERT_TRUE(rig.open(rig.printer.speed()));
        rig.identify();
        EXPECT_TRUE(CmdKR11::ChangePrinterSpeed(rig.link, code.speed));
        EXPECT_TRUE(rig.messages.errors().isEmpty());
        EXPECT_EQ(rig.printer.speed(), code.speed);
    }
    // Detection searches exactly the speeds the printer can run at.
    EXPECT_EQ(printerSpeeds,
              std::set<int>(std::begin(kDetectionSpeeds), std::end(kDetectionSpeeds)));
}

}  // namespace
}  // namespace toolkr::testing
