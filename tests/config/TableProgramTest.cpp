/*
 * Checks table programming on two levels against the scripted printer. The CmdKR11 commands
 * validate their input and send one exact frame over a Link. The session operations shared by the
 * window and the command line add the connection check, input normalization and Windows-1252
 * encoding, the relinking step for payment methods, and the marking of the fiscal tables as stale.
 * The last test reads tables back into sheets as the grids show them. stop() closes the link and
 * drops the peer before a restart.
 */
#include "config/TableCommands.h"
#include "config/TableOperations.h"
#include "config/TablePrinterFixture.h"

#include <functional>

namespace toolkr::testing {
namespace {

using TableProgram = TablePrinterTest;

// A name as the printer's fifteen-character field holds it.
std::string field(const std::string& name) {
    // Callers only pass names of fifteen bytes or fewer.
    return name + std::string(15 - name.size(), ' ');
}

TEST_F(TableProgram, CommandsSendTheirExactFrames) {
    struct Case {
        const char* what;
        std::function<bool(Link&)> send;
        Bytes frame;
    };
    const Case cases[] = {
        {"ICMS rate", [](Link& l) { return CmdKR11::ProgramTaxRate(l, "05", '0', "1800"); },
         fs('C', 202,
            "050"
            "1800")},
        {"ISS rate, one digit number",
         [](Link& l) { return CmdKR11::ProgramTaxRate(l, "7", '1', "0500"); },
         fs('C', 202,
            "071"
            "0500")},
        {"payment method, three characters padded with twelve spaces",
         [](Link& l) { return CmdKR11::ProgramPaymentMethod(l, "03", "Pix"); },
         fs('C', 203, "03Pix" + std::string(12, ' '))},
        {"payment method, fifteen characters",
         [](Link& l) {
             // The literal is split after \xE9 because a following "b" would otherwise join the
             // hex escape. The name is exactly fifteen bytes, so it gets no padding.
             return CmdKR11::ProgramPaymentMethod(l, "20",
                                                  "Cart\xE3o D\xE9"
                                                  "bito 1");
         },
         fs('C', 203,
            "20Cart\xE3o D\xE9"
            "bito 1")},
        {"first linked method",
         [](Link& l) { return CmdKR11::SetFirstLinkedPaymentMethod(l, "05"); }, fs('M', 206, "05")},
        {"report name",
         [](Link& l) { return CmdKR11::ProgramReportName(l, "02", "Confer\xEAncia"); },
         fs('C', 205, "02" + field("Confer\xEAncia"))},
        {"totalizer name",
         [](Link& l) { return CmdKR11::ProgramTotalizerName(l, "03", "Recarga"); },
         fs('C', 204, "03" + field("Recarga"))},
    };
    start({});
    for (const Case& c : cases) {
        // Each command must add exactly one frame, compared whole with its checksum.
        const std::size_t before = frames().size();
        EXPECT_TRUE(c.send(link)) << c.what;
        ASSERT_EQ(frames().size(), before + 1) << c.what;
        EXPECT_EQ(frames().back(), c.frame) << c.what;
    }
    // Worked sizes: the rate frame has 3 header bytes, 7 field bytes ("050" and "1800") and a
    // checksum, 11 in all. The padded payment method is 3 + 2 + 15 + 1 = 21, and the first-linked
    // frame is 3 + 2 + 1 = 6.
    EXPECT_EQ(frames()[0].size(), 11u);
    EXPECT_EQ(frames()[2].size(), 21u);
    EXPECT_EQ(frames()[4].size(), 6u);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TableProgram, NoRateSendsNothingAndSucceeds) {
    start({});
    // Each rate begins with '/', so the command succeeds without sending. "18//", which only ends
    // in slashes, is refused below.
    for (const char* rate : {"////", "/", "/123"}) {
        EXPECT_TRUE(CmdKR11::ProgramTaxRate(link, "01", '0', rate)) << rate;
    }
    EXPECT_TRUE(frames().empty());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(TableProgram, BadInputIsRefusedBeforeSending) {
    struct Case {
        const char* what;
        std::function<bool(Link&)> send;
        const char* message;
    };
    const Case cases[] = {
        {"rate number 0", [](Link& l) { return CmdKR11::ProgramTaxRate(l, "00", '0', "1800"); },
         "Número \"00\" inválido: use de 01 a 16."},
        {"rate number 17", [](Link& l) { return CmdKR11::ProgramTaxRate(l, "17", '0', "1800"); },
         "Número \"17\" inválido: use de 01 a 16."},
        {"three-digit number",
         [](Link& l) { return CmdKR11::ProgramTaxRate(l, "005", '0', "1800"); },
         "Número \"005\" inválido: use de 01 a 16."},
        {"rate of three digits",
         [](Link& l) { return CmdKR11::ProgramTaxRate(l, "01", '0', "180"); },
         "Alíquota \"180\" inválida: informe quatro dígitos, como 18,00."},
        {"half-typed rate", [](Link& l) { return CmdKR11::ProgramTaxRate(l, "01", '0', "18//"); },
         "Alíquota \"18//\" inválida: informe quatro dígitos, como 18,00."},
        {"tax type", [](Link& l) { return CmdKR11::ProgramTaxRate(l, "01", 'S', "1800"); },
         "Tipo de alíquota inválido: use 0 (ICMS) ou 1 (ISS)."},
        {"method 21", [](Link& l) { return CmdKR11::ProgramPaymentMethod(l, "21", "Cheque"); },
         "Número \"21\" inválido: use de 01 a 20."},
        {"letters as number", [](Link& l) { return CmdKR11::ProgramReportName(l, "a1", "X"); },
         "Número \"a1\" inválido: use de 01 a 20."},
        {"sixteen characters",
         [](Link& l) { return CmdKR11::ProgramTotalizerName(l, "03", "1234567890123456"); },
         "Descrição \"1234567890123456\" com 16 caracteres: o máximo é 15."},
        {"first linked 0", [](Link& l) { return CmdKR11::SetFirstLinkedPaymentMethod(l, "00"); },
         "Número \"00\" inválido: use de 01 a 20."},
    };
    start({});
    // Messages are cleared per case so each leaves exactly its own single error, and no case
    // reaches the port.
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(c.send(link)) << c.what;
        EXPECT_EQ(messages.errors(), QStringList{QString::fromUtf8(c.message)}) << c.what;
    }
    EXPECT_TRUE(frames().empty());
}

TEST_F(TableProgram, RefusalShowsThePrintersMessage) {
    start({}, "153");
    EXPECT_FALSE(CmdKR11::ProgramReportName(link, "02", "Confer"));
    ASSERT_EQ(messages.errors().size(), 1);
    EXPECT_TRUE(messages.errors()[0].contains(QStringLiteral("153")));
}

// --- the operations the window and the command line share

TEST_F(TableProgram, SendsNeedAPrinterAndGoodInput) {
    start({});
    // Marking the tables loaded first lets the end of the test show that sends which never went
    // out leave them loaded.
    session.printer.fiscalTables.setLoaded({});
    // A disconnected printer stops the operation with one fixed error.
    link.printer().setConnected(false);
    EXPECT_EQ(SendReportName(session, "02", "Caixa"), SendOutcome::NotSent);
    EXPECT_EQ(messages.errors(), QStringList{QStringLiteral("Não existe impressora!")});

    link.printer().setConnected(true);
    messages.clear();
    struct Case {
        const char* what;
        std::function<SendOutcome(Session&)> send;
    };
    // Each input is refused by the operation with one error and no frame: a character absent from
    // Windows-1252, a 17-character name, a letter in a rate, method 25 and an empty number.
    const Case refused[] = {
        {"unencodable character", [](Session& s) { return SendReportName(s, "02", "Caixa ✓"); }},
        {"seventeen characters",
         [](Session& s) { return SendTotalizerName(s, "03", "Recarga de celular"); }},
        {"rate with a letter", [](Session& s) { return SendTaxRate(s, "01", "1a,00%", false); }},
        {"number out of range", [](Session& s) { return SendPaymentMethod(s, "25", "Cheque"); }},
        {"empty number", [](Session& s) { return SendFirstLinkedPaymentMethod(s, ""); }},
    };
    for (const Case& c : refused) {
        messages.clear();
        EXPECT_EQ(c.send(session), SendOutcome::NotSent) << c.what;
        EXPECT_EQ(messages.errors().size(), 1) << c.what;
    }
    EXPECT_TRUE(frames().empty());
    // Nothing went out, so the fiscal window's tables are still good.
    EXPECT_TRUE(session.printer.fiscalTables.loaded());
}

TEST_F(TableProgram, EverySendMarksTheFiscalTablesStale) {
    struct Case {
        const char* what;
        std::function<SendOutcome(Session&)> send;
        Bytes frame;
    };
    // With fp on, a payment method sends only its own frame, so frames().back() is the one to
    // check.
    session.options.fp = true;
    // Operations normalize typed input. "07,00%" with ISS becomes type 1 and "0700", "3" becomes
    // "03", and Á goes out as the byte 0xC1.
    const Case cases[] = {
        {"tax rate typed with literals",
         [](Session& s) { return SendTaxRate(s, "02", "07,00%", true); },
         fs('C', 202,
            "021"
            "0700")},
        {"payment method", [](Session& s) { return SendPaymentMethod(s, "04", "Vale"); },
         fs('C', 203, "04" + field("Vale"))},
        {"first linked", [](Session& s) { return SendFirstLinkedPaymentMethod(s, "3"); },
         fs('M', 206, "03")},
        {"report", [](Session& s) { return SendReportName(s, "02", "Sangria X"); },
         fs('C', 205, "02" + field("Sangria X"))},
        {"totalizer, Windows-1252",
         [](Session& s) { return SendTotalizerName(s, "05", QStringLiteral("Água")); },
         fs('C', 204, "05" + field("\xC1gua"))},
    };
    start({});
    for (const Case& c : cases) {
        // Marking the tables loaded before each send shows every accepted send clearing them.
        session.printer.fiscalTables.setLoaded({});
        EXPECT_EQ(c.send(session), SendOutcome::Accepted) << c.what;
        EXPECT_FALSE(session.printer.fiscalTables.loaded()) << c.what;
        EXPECT_EQ(frames().back(), c.frame) << c.what;
    }
    stop();

    // A peer answering 034 makes the same operation come back Refused with one error.
    start({}, "034");
    EXPECT_EQ(SendReportName(session, "02", "Caixa"), SendOutcome::Refused);
    EXPECT_EQ(messages.errors().size(), 1);
}

// Without fp, register 133 is read first. Only "01" there skips the M 206 that relinks from 02,
// and with fp on no read happens at all.
TEST_F(TableProgram, WithoutTheSwitchMethodsAreLinkedFromTwoBeforeSending) {
    struct Case {
        bool fp;
        const char* reg133;
        std::vector<Bytes> frames;
    };
    const Bytes program = fs('C', 203, "05" + field("Cheque"));
    const Case cases[] = {
        // The printer already links from 02: only the method goes out.
        {false, "01", {readFrame("133"), program}},
        {false, "04", {readFrame("133"), fs('M', 206, "02"), program}},
        {false, "00", {readFrame("133"), fs('M', 206, "02"), program}},
        // The user chose the split himself: the printer keeps it.
        {true, "04", {program}},
    };
    for (const Case& c : cases) {
        session.options.fp = c.fp;
        // Each case sets fp before start() and runs on a fresh peer, so frames() holds only its
        // own exchange.
        start({{"133", c.reg133}});
        EXPECT_EQ(SendPaymentMethod(session, "05", "Cheque"), SendOutcome::Accepted) << c.reg133;
        EXPECT_EQ(frames(), c.frames) << c.reg133 << (c.fp ? " -FP" : "");
        stop();
    }
}

// Slot 2 is an ISS rate of 05,00 and slot 5 is unprogrammed. Rows count from zero, so slot n is
// rows[n-1].
TEST_F(TableProgram, ReadingFillsTheSheetsAsTheGridsShowThem) {
    std::string rates;
    for (int slot = 1; slot <= 16; ++slot) {
        rates += slot == 5 ? std::string("0\377\377\377\377") : slot == 2 ? "10500" : "01800";
    }
    start({{"125", rates},
           {"133", "01"},
           {"126", names({{0, "Dinheiro"}, {1, "Cart\xE3o"}})},
           {"128", names({{0, "Gerencial X"}, {1, "Confer"}})}});

    TableSheet tax = newSheet(TableKind::TaxRates);
    ASSERT_TRUE(ReadTableSheet(link, tax));
    EXPECT_EQ(tax.rows[4], (QStringList{"     05", "//,//%", "    N"}));
    EXPECT_EQ(tax.rows[1], (QStringList{"     02", "05,00%", "    S"}));
    EXPECT_EQ(tax.rows[0], (QStringList{"     01", "18,00%", "    N"}));

    // Register 133 holding "01" reads back as first linked "02". FP01 shows N while FP02 and the
    // unprogrammed FP20 show V, and FP20's 0xFF name becomes empty.
    TableSheet payments = newSheet(TableKind::PaymentMethods);
    ASSERT_TRUE(ReadTableSheet(link, payments));
    EXPECT_EQ(payments.rows[0], (QStringList{" FP01", "Dinheiro", "    N"}));
    EXPECT_EQ(payments.rows[1], (QStringList{" FP02", QStringLiteral("Cartão"), "    V"}));
    EXPECT_EQ(payments.rows[19], (QStringList{" FP20", "", "    V"}));
    EXPECT_EQ(payments.firstLinked, "02");

    TableSheet reports = newSheet(TableKind::ReportNames);
    ASSERT_TRUE(ReadTableSheet(link, reports));
    // Report names stay as received, fifteen characters.
    EXPECT_EQ(reports.rows[1], (QStringList{"   RG02", "Confer         "}));
    stop();

    // A silent printer: the tax sheet has no rates left.
    start({});
    tax.rows[0][1] = "18,00%";
    EXPECT_FALSE(ReadTableSheet(link, tax));
    EXPECT_EQ(tax.rows[0], (QStringList{"     01", "//,//%", "    N"}));
}

}  // namespace
}  // namespace toolkr::testing
