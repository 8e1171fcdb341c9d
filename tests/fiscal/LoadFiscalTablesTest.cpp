/*
 * Tests that LoadFiscalTables reads the printer's programming from a scripted printer into
 * FiscalTables: tax rates, payment names, totalizers, reports and decimals. SetUp programs six
 * registers. Each test then calls LoadFiscalTables on the shared link and tables, and checks the
 * lists, the commands the printer received and the messages shown. Marking the tables stale
 * decides whether a later load reads the printer again. A register that gets no answer makes the
 * load fail, and only the fixed tax entries are left.
 */
#include "ScriptedFiscalPrinter.h"

#include "fiscal/LoadFiscalTables.h"
#include "session/FiscalTables.h"

#include <QStringList>

#include <atomic>

namespace toolkr::testing {
namespace {

// Keeps only each entry's text, so comparisons ignore the codes; an empty list gives an empty
// QStringList.
QStringList texts(const CodedList& list) {
    QStringList out;
    for (const CodedEntry& entry : list) {
        out << entry.text;
    }
    return out;
}

// Builds a register text of 20 slots of 15 characters each, with each name padded with spaces or
// cut to 15. For example, two names give 30 characters of names followed by 270 spaces.
std::string names(std::initializer_list<const char*> given) {
    std::string table;
    for (const char* name : given) {
        std::string padded(name);
        padded.resize(15, ' ');
        table += padded;
    }
    // Pads to all 20 slots even when fewer names are given, so every slot after the last name is
    // blank.
    table.resize(20 * 15, ' ');
    return table;
}

class LoadTables : public FiscalLinkTest {
  protected:
    void SetUp() override {
        FiscalLinkTest::SetUp();
        // 18,00% ICMS at 01, 07,00% ICMS at 02, 05,00% ISS at 03, the rest never programmed.
        printer.setRegister("125", std::string("01800"
                                               "00700"
                                               "10500") +
                                       std::string(13 * 5, '\xFF'));
        printer.setRegister("133", "02");
        printer.setRegister("126", names({"Dinheiro", "Vale", "Visa", "Amex"}));
        printer.setRegister("127", names({"Sangria", "Suprimento", "Luz", "Agua"}));
        printer.setRegister("128", names({"Gerencial X", "Vendas"}));
        // Register 139 holds "42", which the test below reads back as 4 quantity decimals and 2
        // price decimals.
        printer.setRegister("139", "42");
    }

    FiscalTables tables;
};

// Fixed ICMS entries come first, then the programmed rates sorted by text, each keeping its slot
// code. Slots 01 and 02 go to the ICMS list, slot 03 goes to ISS, and 0xFF slots are left out. The
// first two payment names are unlinked and the others are linked, both sorted.
TEST_F(LoadTables, ListsEveryTableAndTheDecimals) {
    ASSERT_TRUE(LoadFiscalTables(link, tables));
    EXPECT_TRUE(tables.loaded());
    const FiscalTableLists lists = tables.lists();
    EXPECT_EQ(texts(lists.icms),
              (QStringList{"F1", "F2", "I1", "I2", "N1", "N2", "07,00%", "18,00%"}));
    EXPECT_EQ(lists.icms[6].code, "02");
    EXPECT_EQ(lists.icms[7].code, "01");
    EXPECT_EQ(texts(lists.iss), (QStringList{"FS1", "FS2", "IS1", "IS2", "NS1", "NS2", "05,00%"}));
    EXPECT_EQ(texts(lists.nonLinkedPayments), (QStringList{"Dinheiro", "Vale"}));
    EXPECT_EQ(texts(lists.linkedPayments), (QStringList{"Amex", "Visa"}));
    EXPECT_EQ(texts(lists.totalizers), (QStringList{"Agua", "Luz"}));
    EXPECT_EQ(texts(lists.reports), (QStringList{"Gerencial X", "Vendas"}));
    EXPECT_EQ(lists.quantityDecimals(), 4);
    EXPECT_EQ(lists.priceDecimals(), 2);
    // Each register is read exactly once, in this order.
    EXPECT_EQ(printer.commands(),
              (std::vector<std::string>{"R125", "R133", "R126", "R127", "R128", "R139"}));
    EXPECT_TRUE(messages.shown().empty());
}

// The second load sends no frame. After markStale, six more reads follow, and the lists equal the
// first load's, so a reload replaces entries instead of appending them.
TEST_F(LoadTables, ReloadAfterANewDetectionHoldsEachEntryOnce) {
    ASSERT_TRUE(LoadFiscalTables(link, tables));
    const FiscalTableLists first = tables.lists();
    // Loaded tables are not read again until something makes them stale.
    ASSERT_TRUE(LoadFiscalTables(link, tables));
    EXPECT_EQ(printer.commands().size(), 6u);

    tables.markStale();
    ASSERT_TRUE(LoadFiscalTables(link, tables));
    EXPECT_EQ(printer.commands().size(), 12u);
    EXPECT_EQ(tables.lists(), first);
}

// Removing register 125 makes the printer silent for it, so the reload fails on its first read
// with one error. The lists drop to the fixed entries, while the decimals from the earlier load
// remain.
TEST_F(LoadTables, SilentTaxRatesKeepOnlyTheFixedEntries) {
    ASSERT_TRUE(LoadFiscalTables(link, tables));
    tables.markStale();
    printer.removeRegister("125");
    EXPECT_FALSE(LoadFiscalTables(link, tables));
    EXPECT_FALSE(tables.loaded());
    EXPECT_EQ(messages.errors(), QStringList{"Erro ao ler programação da IF!"});
    const FiscalTableLists lists = tables.lists();
    EXPECT_EQ(lists.icms, fixedIcmsEntries());
    EXPECT_EQ(lists.iss, fixedIssEntries());
    EXPECT_TRUE(lists.nonLinkedPayments.empty());
    EXPECT_TRUE(lists.reports.empty());
    EXPECT_EQ(lists.quantityDecimals(), 4);  // the decimals in force stay
    // Reading stops at the first register that goes unanswered.
    EXPECT_EQ(printer.commands().back(), "R125");
}

// With the printer marked disconnected, no frame reaches the pseudo-terminal and no message is
// shown.
TEST_F(LoadTables, NoPrinterReadsNothing) {
    link.printer().setConnected(false);
    EXPECT_FALSE(LoadFiscalTables(link, tables));
    EXPECT_TRUE(printer.frames().empty());
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(LoadTables, MacroRecordingPausedWhileReadingAndRestoredAfter) {
    // The watch runs on the printer's thread, so these are atomics: seenState keeps the state at
    // the last frame, and allPaused clears if any frame arrives while not paused.
    std::atomic<int> seenState{-1};
    std::atomic<bool> allPaused{true};
    printer.onFrame([&](const ScriptedFiscalPrinter::Bytes&) {
        seenState = link.MacroState().load();
        if (seenState != MacroPaused) {
            allPaused = false;
        }
    });
    // Runs once with a load that succeeds and once with one that fails, so the recording state
    // must come back on both paths.
    for (const bool taxesAnswer : {true, false}) {
        if (!taxesAnswer) {
            printer.removeRegister("125");
        }
        tables.markStale();
        // Set before each load, so the check below proves the load restored it and did not merely
        // leave it.
        link.MacroState() = MacroRecording;
        LoadFiscalTables(link, tables);
        EXPECT_EQ(seenState, MacroPaused);
        EXPECT_TRUE(allPaused);
        EXPECT_EQ(link.MacroState(), MacroRecording) << taxesAnswer;
    }
    printer.onFrame(nullptr);  // the watch reads this test's variables
}

}  // namespace
}  // namespace toolkr::testing
