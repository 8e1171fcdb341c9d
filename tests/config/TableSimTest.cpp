/*
 * Drives the tool's table reads and send operations against the simulated KR-35 H printer, through
 * a Session whose opener hands out the simulated port for "COM3". The fixture opens that port at
 * construction and closes it at destruction. Some tests go through the read and send functions.
 * Others send raw frames with `answerCode` and compare only the printer's three-character error
 * code. Printer state such as MIT mode or full registers is set on the simulator directly before
 * the commands are sent.
 */
#include "config/TableCommands.h"
#include "config/TableOperations.h"
#include "link/Frame.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"
#include "session/Session.h"
#include "sim/SimPort.h"
#include "sim/SimPrinter.h"
#include "support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace toolkr::testing {
namespace {

// The tool's table commands against the simulated printer over the in-process line.
class TableSim : public ::testing::Test {
  protected:
    TableSim() {
        // OpenPort returns 0 on success; on failure lastOpenError gives the reason. The link is
        // marked connected before any test exchange.
        EXPECT_EQ(link.OpenPort("COM3", 9600), 0) << link.lastOpenError();
        link.printer().setConnected(true);
    }
    ~TableSim() override { link.ClosePort(); }

    // The error code of the printer's answer to `frame`.
    std::string answerCode(const Frame& frame) {
        // exchange returns the number of response bytes. At least six are needed, because the code
        // is read from offsets 3 to 5.
        const int count = link.exchange(frame, WaitDefault);
        EXPECT_GE(count, 6);
        return std::string(link.response().begin() + 3, link.response().begin() + 6);
    }
    static Frame nameFrame(char letter, std::uint8_t code, const char* number, const char* name) {
        // Builds an FS frame with the given letter and code, then the raw entry number, then the
        // name as a text field of the table name width.
        return Frame::fs(letter, code).raw(number).text(name, CmdKR11::kTableNameWidth);
    }
    // Builds a full name-table register image in which each name is the prefix plus its index,
    // padded with spaces to the name width. For example, names(2, "T") gives "T1" and spaces, then
    // "T2" and spaces.
    static std::string names(int count, const char* prefix) {
        std::string table;
        for (int i = 1; i <= count; ++i) {
            std::string name = prefix + std::to_string(i);
            name.resize(CmdKR11::kTableNameWidth, ' ');
            table += name;
        }
        return table;
    }

    // The members are declared in dependency order: the opener needs the printer, the session
    // needs the clock, messages, settings and opener, and `link` refers into the session, so it is
    // declared last.
    sim::SimPrinter printer{ModelKR35H};
    sim::SimPortOpener opener{printer, "COM3"};
    ScaledClock clock{20};
    MemorySettingsStore settings;
    RecordingMessages messages;
    Session session{clock, messages, settings, opener};
    Link& link = session.printer.link;
};

// A fresh simulated printer already holds the fixed entries in all three name tables.
TEST_F(TableSim, FixedEntriesAreThePrintersOwn) {
    CmdKR11::PaymentMethods methods;
    ASSERT_TRUE(CmdKR11::ReadPaymentMethods(link, methods));
    EXPECT_EQ(methods.names[0], "Dinheiro       ");
    CmdKR11::TableNames reports;
    ASSERT_TRUE(CmdKR11::ReadReportNames(link, reports));
    EXPECT_EQ(reports[0], "Gerencial X    ");
    CmdKR11::TableNames totalizers;
    ASSERT_TRUE(CmdKR11::ReadTotalizerNames(link, totalizers));
    EXPECT_EQ(totalizers[0], "Sangria        ");
    EXPECT_EQ(totalizers[1], "Suprimento     ");
}

TEST_F(TableSim, ProgrammedEntriesReadBack) {
    // The rate can be given as "12,50" or as bare digits "0300"; both read back as four digits.
    // Slot "09" is index 8 of the read.
    ASSERT_EQ(SendTaxRate(session, "09", "12,50", true), SendOutcome::Accepted);
    ASSERT_EQ(SendTaxRate(session, "10", "0300", false), SendOutcome::Accepted);
    CmdKR11::TaxRates rates;
    ASSERT_TRUE(CmdKR11::ReadTaxRates(link, rates));
    EXPECT_TRUE(rates[8].iss);
    EXPECT_EQ(rates[8].rate, "1250");
    EXPECT_FALSE(rates[9].iss);
    EXPECT_EQ(rates[9].rate, "0300");
    EXPECT_EQ(rates[15].rate, "////");

    session.options.fp = true;
    // The name is read back as Windows-1252 bytes padded to fifteen: "Vale Refeição" has thirteen
    // characters, so it gets two trailing spaces.
    ASSERT_EQ(SendPaymentMethod(session, "07", QStringLiteral("Vale Refeição")),
              SendOutcome::Accepted);
    CmdKR11::PaymentMethods methods;
    ASSERT_TRUE(CmdKR11::ReadPaymentMethods(link, methods));
    EXPECT_EQ(methods.names[6], "Vale Refei\xE7\xE3o  ");

    ASSERT_EQ(SendReportName(session, "03", "Conferência"), SendOutcome::Accepted);
    ASSERT_EQ(SendTotalizerName(session, "07", "Recarga"), SendOutcome::Accepted);
    CmdKR11::TableNames names;
    ASSERT_TRUE(CmdKR11::ReadReportNames(link, names));
    // "Conferência" has eleven characters, so it reads back with four trailing spaces.
    EXPECT_EQ(names[2], "Confer\xEAncia    ");
    ASSERT_TRUE(CmdKR11::ReadTotalizerNames(link, names));
    EXPECT_EQ(names[6], "Recarga        ");
    EXPECT_TRUE(messages.errors().isEmpty()) << messages.errors().join('\n').toStdString();
}

TEST_F(TableSim, FirstLinkedMethodOnlyInTechnicalIntervention) {
    session.options.fp = true;
    // Outside MIT mode the printer refuses, and its message reaches the error list exactly once.
    EXPECT_EQ(SendFirstLinkedPaymentMethod(session, "05"), SendOutcome::Refused);
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains("Operação habilitada apenas em MIT"));

    printer.setMitMode(true);
    ASSERT_EQ(SendFirstLinkedPaymentMethod(session, "05"), SendOutcome::Accepted);
    CmdKR11::PaymentMethods methods;
    ASSERT_TRUE(CmdKR11::ReadPaymentMethods(link, methods));
    // First linked "05" leaves four methods not linked, so index 3 (method 4) is not linked and
    // index 4 is.
    EXPECT_EQ(methods.nonLinkedCount, 4);
    EXPECT_FALSE(methods.linked(3));
    EXPECT_TRUE(methods.linked(4));

    // Without "-FP" a new method brings the split back to 02 first.
    session.options.fp = false;
    ASSERT_EQ(SendPaymentMethod(session, "08", "Pix"), SendOutcome::Accepted);
    EXPECT_EQ(CmdKR11::ReadNonLinkedCount(link), 1);
}

TEST_F(TableSim, RefusalsCarryThePrintersCodes) {
    // The earlier test shows the 'M' 206 frame refused outside MIT, so MIT is turned on here and
    // that frame is judged on its number.
    printer.setMitMode(true);
    struct Case {
        const char* what;
        Frame frame;
        const char* code;
    };
    // Rate frames carry a two-digit slot followed by one type digit, then four rate digits: "170"
    // is slot 17, and "112" is slot 11 with type 2. Name frames carry a two-digit entry number.
    const Case cases[] = {
        {"rate slot 17", Frame::fs('C', 202).raw("170").raw("1800"), "040"},
        {"rate slot taken", Frame::fs('C', 202).raw("010").raw("1800"), "034"},
        {"rate type", Frame::fs('C', 202).raw("112").raw("1800"), "188"},
        {"payment 21", nameFrame('C', 203, "21", "Vale"), "041"},
        {"payment 01 is Dinheiro", nameFrame('C', 203, "01", "Vale"), "039"},
        {"payment slot taken", nameFrame('C', 203, "02", "Vale"), "039"},
        {"payment name in use", nameFrame('C', 203, "09", "Cheque"), "151"},
        {"blank payment name", nameFrame('C', 203, "09", ""), "030"},
        {"totalizer 00", nameFrame('C', 204, "00", "Recarga"), "040"},
        {"totalizer 02 is Suprimento", nameFrame('C', 204, "02", "Recarga"), "036"},
        {"totalizer name in use", nameFrame('C', 204, "09", "Sangria"), "152"},
        {"report 01 is Gerencial X", nameFrame('C', 205, "01", "Caixa"), "038"},
        {"report name in use", nameFrame('C', 205, "09", "Gerencial X"), "153"},
        {"report 21", nameFrame('C', 205, "21", "Caixa"), "040"},
        {"first linked 21", Frame::fs('M', 206).raw("21"), "041"},
        {"accepted", nameFrame('C', 205, "09", "Caixa"), "000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerCode(c.frame), c.code) << c.what;
    }
}

TEST_F(TableSim, FullTablesRefuseMore) {
    // Register 125 gets sixteen five-character entries of zeros, and registers 127 and 128 get
    // twenty names each, so no table has a free slot left.
    printer.update([](sim::SimState& state) {
        state.setRegister(125, std::string(16 * 5, '0'));
        state.setRegister(127, names(20, "T"));
        state.setRegister(128, names(20, "R"));
    });
    // A full table gets its own code from each command: 033 for rates, 035 for totalizers and 037
    // for reports.
    EXPECT_EQ(answerCode(Frame::fs('C', 202).raw("050").raw("1800")), "033");
    EXPECT_EQ(answerCode(nameFrame('C', 204, "05", "Outro")), "035");
    EXPECT_EQ(answerCode(nameFrame('C', 205, "05", "Outro")), "037");
}

}  // namespace
}  // namespace toolkr::testing
