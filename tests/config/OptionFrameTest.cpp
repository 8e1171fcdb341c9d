/*
 * Checks the option and header sends against a simulated printer rig by the frames they put on the
 * link. Each test builds a fresh OptionRig, usually switches the simulated printer into MIT mode,
 * and calls one Send function on the rig's session. It then inspects the SendOutcome,
 * rig.newFrames() and rig.messages.errors(). The cases cover the exact text of each frame, the
 * order of multi-frame sends, refusals by the printer, which sends mark the fiscal tables stale,
 * and texts rejected before anything is sent.
 */
#include "config/OptionCommands.h"
#include "config/OptionOperations.h"
#include "config/OptionSimFixture.h"

#include <functional>

namespace toolkr::testing {
namespace {

// Each send goes out as the printer's exact frame.
TEST(OptionFrames, EverySendIsItsExactFrame) {
    // One table row: a label for failure output, the model the rig simulates, the send to run and
    // the frame it must produce first.
    struct Case {
        const char* what;
        int model;
        std::function<SendOutcome(Session&)> send;
        sim::Bytes frame;
    };
    // All three document-settings cases derive from this one: guillotine on, separation "02" and
    // cut lines "05", which appear in that order after "27" in the frame text.
    Config2Values partial = defaultConfig2();
    partial.guillotine = true;
    partial.partialCut = true;
    partial.separation = QStringLiteral("02");
    partial.cutLines = QStringLiteral("05");
    partial.earlyHeader = false;
    Config2Values oldCutter = partial;  // models 1 to 3 know only "on"
    Config2Values total = partial;
    // Total differs from partial in both flags. The total-cut case ends "10", while the KR-11 USB
    // case, with partial cut and no early header, ends "11", so the last digit is "0" only when
    // the header goes in advance.
    total.partialCut = false;
    total.earlyHeader = true;
    const Case cases[] = {
        {"header with bold tags, blank trade name", ModelKR35H,
         [](Session& s) {
             // The tags in the company name are converted to printer codes rather than sent as
             // written, and the blank trade name still occupies its own field between the
             // separators.
             return SendHeader(s, {QStringLiteral("LOJA<N>X</N>"), QStringLiteral("  "),
                                   QStringLiteral("RUA A 1")});
         },
         bytesOf({0x1C, 0x4D, 0xCA, 0x4C, 0x4F, 0x4A, 0x41, 0x1B, 0x47, 0x31, 0x58, 0x1B, 0x47,
                  0x30, 0x0A, 0xFF, 0xFF, 0x52, 0x55, 0x41, 0x20, 0x41, 0x20, 0x31, 0xFF, 0x09})},
        {"KR-35 M, partial cut", ModelKR35M,
         [partial](Session& s) { return SendDocumentSettings(s, partial); },
         bytesOf({0x1C, 0x43, 0xD4, 0x32, 0x37, 0x30, 0x32, 0x30, 0x35, 0x32, 0x31, 0x8A})},
        {"KR-35 M, total cut, header in advance", ModelKR35M,
         [total](Session& s) { return SendDocumentSettings(s, total); },
         fsFrame('C', 212,
                 "270205"
                 "1"
                 "0")},
        {"KR-11 USB, guillotine on whatever the cut", ModelKR11Usb,
         [oldCutter](Session& s) { return SendDocumentSettings(s, oldCutter); },
         fsFrame('C', 212,
                 "270205"
                 "1"
                 "1")},
        {"KR-03 with CP 850", ModelKR35H, [](Session& s) { return SendEmulation(s, '3', '1'); },
         bytesOf({0x1B, 0xBE, 0x33, 0x31})},
        {"application name padded, then 42 spaces", ModelKR35H,
         [](Session& s) { return SendApplicationName(s, QStringLiteral("PDV")); },
         fsFrame('C', 214, "PDV" + std::string(39 + 42, ' '))},
        {"currency names, 25 each", ModelKR35H,
         [](Session& s) {
             // Each name is padded to 25 characters and sent in Windows-1252. "Dólar" has 5
             // characters, so 20 spaces follow; "Dólares" has 7, so 18 follow.
             return SendCurrencyNames(s, {QStringLiteral("Dólar"), QStringLiteral("Dólares"),
                                          QStringLiteral("Cent"), QStringLiteral("Cents")});
         },
         fsFrame('C', 211,
                 "D\xF3lar" + std::string(20, ' ') + "D\xF3lares" + std::string(18, ' ') + "Cent" +
                     std::string(21, ' ') + "Cents" + std::string(20, ' '))},
        {"store id", ModelKR35H, [](Session& s) { return SendStoreId(s, QStringLiteral("L1")); },
         fsFrame('C', 208, "L1  ")},
        {"operator", ModelKR35H,
         [](Session& s) { return SendOperator(s, QStringLiteral("MARIA")); },
         fsFrame('C', 209, "MARIA" + std::string(15, ' '))},
        {"calculation by truncation", ModelKR35L,
         [](Session& s) { return SendCalculationMode(s, true); }, fsFrame('C', 223, "1")},
        {"calculation by rounding", ModelKR11Usb,
         [](Session& s) { return SendCalculationMode(s, false); }, fsFrame('C', 223, "0")},
        {"currency symbol", ModelKR35H,
         [](Session& s) { return SendCurrencySymbol(s, QStringLiteral("US")); },
         fsFrame('M', 205, "US")},
    };
    // A fresh rig per case keeps one case's frames and messages out of the next. Only the first
    // new frame is compared, and any error message fails the case.
    for (const Case& c : cases) {
        OptionRig rig(c.model);
        rig.printer.setMitMode(true);
        EXPECT_EQ(c.send(rig.session), SendOutcome::Accepted) << c.what;
        // newFrames gives the frames sent since the rig was built or last drained, so here it
        // holds just this case's sends.
        const auto frames = rig.newFrames();
        ASSERT_FALSE(frames.empty()) << c.what;
        EXPECT_EQ(frames.front(), c.frame) << c.what;
        EXPECT_TRUE(rig.messages.errors().isEmpty())
            << c.what << ": " << rig.messages.errors().join('|').toStdString();
    }
}

// Printing options go out as three separate frames in a fixed order. ISSQN discount gives "1" from
// true and one-line description "0" from false. The last frame carries both zero flags, quantity
// first, giving "10".
TEST(OptionFrames, PrintingOptionsAreThreeFramesInOrder) {
    OptionRig rig(ModelKR35H);
    rig.printer.setMitMode(true);
    Config2Values values;
    values.issqnDiscount = true;
    values.oneLineDescription = false;
    values.quantityZeros = true;
    values.valueZero = false;
    EXPECT_EQ(SendPrintingOptions(rig.session, values), SendOutcome::Accepted);
    const std::vector<sim::Bytes> expected = {fsFrame('C', 201, "1"), fsFrame('C', 206, "0"),
                                              fsFrame('C', 207, "10")};
    EXPECT_EQ(rig.newFrames(), expected);
}

// A refused ISSQN discount stops the printing options; the refusal is the printer's.
TEST(OptionFrames, RefusedIssqnDiscountStopsThePrintingOptions) {
    // The rig stays outside MIT mode, so the simulated printer refuses the first frame and no
    // later frame follows it.
    OptionRig rig(ModelKR35H);
    // Marking the fiscal tables loaded first shows that the refused send still marks them stale.
    rig.session.printer.fiscalTables.setLoaded({});
    EXPECT_EQ(SendPrintingOptions(rig.session, defaultConfig2()), SendOutcome::Refused);
    ASSERT_EQ(rig.newFrames().size(), 1u);
    ASSERT_EQ(rig.messages.errors().size(), 1);
    EXPECT_TRUE(
        rig.messages.errors()[0].contains(QStringLiteral("Operação habilitada apenas em MIT")));
    EXPECT_FALSE(rig.session.printer.fiscalTables.loaded());
}

// Sends that can change what the fiscal lists hold clear fiscalTables' loaded state; the store id
// send leaves it loaded.
TEST(OptionFrames, SendsThatChangeTheFiscalListsMarkThemStale) {
    struct Case {
        const char* what;
        std::function<SendOutcome(Session&)> send;
        bool stale;
    };
    const Case cases[] = {
        {"operator", [](Session& s) { return SendOperator(s, QStringLiteral("ANA")); }, true},
        {"emulation", [](Session& s) { return SendEmulation(s, '2', '0'); }, true},
        {"decimals",
         [](Session& s) {
             Config2Values v;
             return SendDecimals(s, v);
         },
         true},
        {"printing options", [](Session& s) { return SendPrintingOptions(s, defaultConfig2()); },
         true},
        {"store id", [](Session& s) { return SendStoreId(s, QStringLiteral("1")); }, false},
    };
    for (const Case& c : cases) {
        OptionRig rig(ModelKR35H);
        rig.printer.setMitMode(true);
        // Every case starts with the tables loaded, so loaded() afterwards tells whether the send
        // cleared it.
        rig.session.printer.fiscalTables.setLoaded({});
        EXPECT_EQ(c.send(rig.session), SendOutcome::Accepted) << c.what;
        EXPECT_EQ(!rig.session.printer.fiscalTables.loaded(), c.stale) << c.what;
    }
}

// Nothing goes out for texts the fields cannot hold, or without a printer.
TEST(OptionFrames, BadTextsAndNoPrinterSendNothing) {
    struct Case {
        const char* what;
        bool connected;
        std::function<SendOutcome(Session&)> send;
        const char* message;
    };
    const Case cases[] = {
        {"no printer", false, [](Session& s) { return SendOperator(s, QStringLiteral("A")); },
         "Não existe impressora!"},
        {"operator of 21 characters", true,
         [](Session& s) { return SendOperator(s, QString(21, QLatin1Char('A'))); }, "máximo é 20"},
        {"store id of 5", true, [](Session& s) { return SendStoreId(s, QStringLiteral("12345")); },
         "máximo é 4"},
        {"a character outside Windows-1252", true,
         [](Session& s) { return SendApplicationName(s, QStringLiteral("PDV \u4E2D")); },
         "Windows-1252"},
        {"empty company name", true,
         [](Session& s) {
             // A header needs both a company name and an address; only the trade name may be
             // empty, as in the first frame case.
             return SendHeader(s, {{}, {}, QStringLiteral("RUA")});
         },
         "Clichê inválido!"},
        {"empty address", true,
         [](Session& s) {
             return SendHeader(s, {QStringLiteral("LOJA"), {}, {}});
         },
         "Clichê inválido!"},
        {"address over 140 with its line breaks", true,
         [](Session& s) {
             // 70 letters, one break and 69 letters make exactly 140 characters as typed, yet the
             // limit message is expected. So the break counts as more than one character toward
             // the 140.
             return SendHeader(s, {QStringLiteral("LOJA"),
                                   {},
                                   QString(70, QLatin1Char('A')) + QLatin1Char('\n') +
                                       QString(69, QLatin1Char('B'))});
         },
         "máximo é 140"},
    };
    for (const Case& c : cases) {
        OptionRig rig(ModelKR35H);
        rig.printer.setMitMode(true);
        // Only the "no printer" case disconnects; every other case must fail on its text alone.
        rig.link.printer().setConnected(c.connected);
        // NotSent, unlike Refused, means the check failed locally: no frame reaches the link and
        // exactly one message explains why.
        EXPECT_EQ(c.send(rig.session), SendOutcome::NotSent) << c.what;
        EXPECT_TRUE(rig.newFrames().empty()) << c.what;
        ASSERT_EQ(rig.messages.errors().size(), 1) << c.what;
        EXPECT_TRUE(rig.messages.errors()[0].contains(QString::fromUtf8(c.message)))
            << c.what << ": " << rig.messages.errors()[0].toStdString();
    }
}

}  // namespace
}  // namespace toolkr::testing
