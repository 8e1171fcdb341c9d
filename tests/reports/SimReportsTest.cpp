// The reports against the simulated printer: the Z reduction and its once-a-day rule, the
// management report's rules, the configuration printout and the MFD labels.

#include "ReportFixture.h"

#include "link/CmdKR11.h"
#include "link/LinkTurn.h"
#include "link/ManagementReportCommands.h"
#include "platform/Cp1252.h"
#include "reports/ConfigurationReport.h"
#include "reports/MfdInfo.h"
#include "reports/ReportOperations.h"
#include "support/SimRig.h"

namespace toolkr::testing {
namespace {

using namespace std::chrono_literals;

// Nibble and bit positions of the two status flags read through statusBit: the
// reduction-done-today flag and the document-open flag.
constexpr int kNibbleReduction = 4, kBitReducedToday = 8;
constexpr int kNibbleDocument = 7, kBitDocumentOpen = 2;

class SimReports : public ::testing::Test {
  protected:
    // The rig gets the fixture's clock, so that clock has to exist first, which is why it is
    // declared before the rig.
    SimReports() : rig(Wire::InProcess, ModelKR35H, clock) {
        rig.printer.setSpeed(38400);  // shorter silences between answers
        rig.printer.setPrintDuration(100ms);
        // The port opens at the same 38400 set on the printer just above.
        EXPECT_TRUE(rig.open(38400));
        rig.link.printer().setConnected(true);
    }

    // Takes the link for the caller, so commands that need a held turn, such as RunZReduction and
    // the report readers, run through the returned object.
    LinkTurn turn() {
        std::optional<LinkTurn> taken = rig.link.tryTurn();
        EXPECT_TRUE(taken);
        return std::move(*taken);
    }

    // The texts of the management report frames the printer received, in order.
    std::vector<std::string> printedTexts() const {
        std::vector<std::string> texts;
        for (const auto& frame : rig.printer.receivedFrames()) {
            // Keeps frames longer than eight bytes with this three-byte header, then drops the
            // first six bytes and the last two. A 20-byte frame yields 12 characters of text.
            if (frame.size() > 8 && frame[0] == 28 && frame[1] == 'F' && frame[2] == 231) {
                texts.emplace_back(frame.begin() + 6, frame.end() - 2);
            }
        }
        return texts;
    }

    // When no error was recorded this returns an empty string, so the find calls on it simply give
    // npos and the EXPECT_NE checks fail with an empty message.
    std::string lastError() const {
        const QStringList errors = rig.messages.errors();
        return errors.isEmpty() ? std::string() : errors.back().toStdString();
    }

    // Declared before the rig because members are built in declaration order and the rig's
    // constructor takes this clock.
    ReportClock clock;
    SimRig rig;
};

// Register 75 keeps the time of the last reduction as day, month, year, hour, minute and second:
// 10 March 2024 09:00:00 gives "10032024090000".
TEST_F(SimReports, ZReductionOnlyOnceADay) {
    const QDateTime morning(QDate(2024, 3, 10), QTime(9, 0, 0));
    auto held = turn();
    EXPECT_FALSE(rig.printer.statusBit(kNibbleReduction, kBitReducedToday));

    EXPECT_TRUE(RunZReduction(held, morning).ok());
    EXPECT_TRUE(rig.printer.statusBit(kNibbleReduction, kBitReducedToday));
    EXPECT_EQ(rig.printer.registerText(75), "10032024090000");

    // The same day again: refused, and nothing waits for a print.
    const ReportResult again = RunZReduction(held, morning.addSecs(3600));
    EXPECT_FALSE(again.accepted);
    EXPECT_NE(lastError().find("ERRO: 089"), std::string::npos) << lastError();
    EXPECT_NE(lastError().find("Já emitiu RZ de hoje"), std::string::npos);

    // The next day it prints again.
    rig.messages.clear();
    // addDays(1) moves to 11 March at the same hour, and the register follows as "11032024090000".
    EXPECT_TRUE(RunZReduction(held, morning.addDays(1)).ok());
    EXPECT_TRUE(rig.messages.errors().isEmpty());
    EXPECT_EQ(rig.printer.registerText(75), "11032024090000");
}

TEST_F(SimReports, ManagementReportRules) {
    Link& link = rig.link;
    // Takes its own turn on each call and reports only whether the reduction was accepted, so it
    // can sit in the table beside the CmdKR11 calls that use the link directly.
    const auto zReduction = [&] {
        auto held = turn();
        return RunZReduction(held, QDateTime(QDate(2024, 3, 10), QTime(9, 0))).accepted;
    };
    // The steps share one printer and run in order, so each step's expectation depends on the
    // state the steps before it left behind.
    const struct {
        const char* step;
        std::function<bool()> run;
        const char* error;  // empty: accepted
        bool openAfter;     // "Documento aberto" in the status afterwards
    } steps[] = {
        {"text before opening", [&] { return CmdKR11::PrintManagementText(link, "x\n"); }, "085",
         false},
        {"close before opening", [&] { return CmdKR11::CloseManagementReport(link); }, "085",
         false},
        {"unprogrammed report", [&] { return CmdKR11::OpenManagementReport(link, "05"); }, "040",
         false},
        {"open", [&] { return CmdKR11::OpenManagementReport(link, "01"); }, "", true},
        {"open twice", [&] { return CmdKR11::OpenManagementReport(link, "01"); }, "081", true},
        {"Z reduction meanwhile", zReduction, "081", true},
        {"text with a bitmap", [&] { return CmdKR11::PrintManagementText(link, "x\n", '2'); }, "",
         true},
        {"close", [&] { return CmdKR11::CloseManagementReport(link); }, "", false},
        {"close again", [&] { return CmdKR11::CloseManagementReport(link); }, "085", false},
    };
    for (const auto& step : steps) {
        rig.messages.clear();
        const std::string error = step.error;
        // A step must return true exactly when no error code is expected for it.
        EXPECT_EQ(step.run(), error.empty()) << step.step;
        if (error.empty()) {
            EXPECT_TRUE(rig.messages.errors().isEmpty()) << step.step << ": " << lastError();
        } else {
            EXPECT_NE(lastError().find("ERRO: " + error), std::string::npos)
                << step.step << ": " << lastError();
        }
        // Checked after every step, refused ones included, so a refusal must leave the
        // document-open flag as it was. For example, the Z reduction during the open report fails
        // with 081 and the report stays open.
        EXPECT_EQ(rig.printer.statusBit(kNibbleDocument, kBitDocumentOpen), step.openAfter)
            << step.step;
    }
}

// The optional third argument receives the number the printer gives the opened document. It is six
// characters long, and the next opening gets the following number, so "000123" would be followed
// by 124, since stoi reads the leading zeros.
TEST_F(SimReports, OpeningGivesTheNextCoo) {
    std::string first;
    std::string second;
    ASSERT_TRUE(CmdKR11::OpenManagementReport(rig.link, "01", &first));
    ASSERT_TRUE(CmdKR11::CloseManagementReport(rig.link));
    ASSERT_TRUE(CmdKR11::OpenManagementReport(rig.link, "01", &second));
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(std::stoi(second), std::stoi(first) + 1);
}

// The printout arrives as four text frames: two blocks of parameters, then one block for each MFD.
TEST_F(SimReports, ConfigurationPrintoutOfTheSimulatedPrinter) {
    auto held = turn();
    const ConfigurationReportResult result = PrintConfigurationReport(held);
    EXPECT_TRUE(result.ok()) << lastError();
    EXPECT_FALSE(
        rig.printer.statusBit(kNibbleDocument, kBitDocumentOpen));  // the report was closed

    const std::vector<std::string> expected = {
        *toCp1252(QStringLiteral("          PARÂMETROS DE CONFIGURAÇÃO\n"
                                 "Horário de Verão:                       NÃO\n"
                                 "Zeros não significativos na Quantidade: NÃO\n"
                                 "Zeros não significativos no V.Unitário: NÃO\n"
                                 "Guilhotina Elétrica:                    SIM\n"
                                 "Impressão antecipada de clichê:         NÃO\n"
                                 "Descrição de item em 1 linha:           NÃO\n"
                                 "Desconto em ISS:                        NÃO\n"
                                 "Cupom Adicional:                        NÃO\n"
                                 "Mensagem em rodapé de CNF               NÃO\n"
                                 "Modo Transporte:                        NÃO\n"
                                 "\n")),
        *toCp1252(QStringLiteral("Decimais para Valor Unitário:             2\n"
                                 "Decimais para Quantidade:                 3\n"
                                 "Primeiro meio de pagamento vinculável:   03\n"
                                 "Separação entre documentos:              02\n"
                                 "Linha de acionamento da guilhotina:      05\n"
                                 "Símbolo da Moeda:                        R$\n"
                                 "\n"
                                 "Data SB: 10/03/2023 14:00:00\n")),
        // The earlier MFD was registered in daylight-saving time: its hour byte is 0x93.
        *toCp1252(QStringLiteral("\nMFD: 12000000000004560004   Usuário: 01\n"
                                 "Data: 05/02/2021 13:45:10\n\n")),
        *toCp1252(QStringLiteral("\nMFD: 12000000000004560005   Usuário: 01\n"
                                 "Data: 20/07/2023 09:30:00\n\n")),
    };
    // Compares the whole sequence, so a missing, extra or reordered text frame fails as well as a
    // wrong character.
    EXPECT_EQ(printedTexts(), expected);
}

// The first values are those the simulated printer starts with.
TEST_F(SimReports, MfdLabelsFollowWhatWasPrinted) {
    auto held = turn();
    const MfdLabels before = ReadMfdLabels(held);
    EXPECT_EQ(before.occupation, QStringLiteral("0,50%"));
    EXPECT_EQ(before.capacity, QStringLiteral("8MB"));
    EXPECT_EQ(before.lowPointer, QStringLiteral("00000000H"));
    EXPECT_EQ(before.highPointer, QStringLiteral("0000A3D7H"));

    ASSERT_TRUE(PrintConfigurationReport(held).ok());
    // The printout and the reduction are what should move the high pointer and the occupation.
    ASSERT_TRUE(RunZReduction(held, clock.now()).ok());
    const MfdLabels after = ReadMfdLabels(held);
    EXPECT_EQ(after.capacity, before.capacity);
    // Both are eight uppercase hex digits followed by H, and digits sort below A to F. String
    // order is therefore the same as numeric order here.
    EXPECT_GT(after.highPointer, before.highPointer);
    EXPECT_EQ(after.lowPointer, before.lowPointer);
    EXPECT_NE(after.occupation, before.occupation);
    EXPECT_TRUE(after.understood);
}

}  // namespace
}  // namespace toolkr::testing
