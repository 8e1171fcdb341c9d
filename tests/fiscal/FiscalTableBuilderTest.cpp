/*
 * Tests for the builders that turn the printer's tax-rate slots, its fixed-width name tables and
 * its payment-method table into coded lists for the fiscal windows' combo boxes. Each entry pairs
 * a displayed text with a two-digit code, which is the slot's 1-based position or a fixed code.
 * The helpers `rates` and `names` fill fixed-size tables from 1-based positions. The helpers
 * `texts` and `codes` project a list so that a whole list compares in one expectation.
 */
#include "fiscal/FiscalTableBuilder.h"
#include "session/FiscalTables.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace toolkr {
namespace {

// Projects a list onto its display texts in list order, so order is checked along with content.
QStringList texts(const CodedList& list) {
    QStringList out;
    for (const CodedEntry& entry : list) {
        out << entry.text;
    }
    return out;
}

QStringList codes(const CodedList& list) {
    QStringList out;
    for (const CodedEntry& entry : list) {
        out << entry.code;
    }
    return out;
}

// The six entries that lead every ICMS list, with their fixed codes 17 to 22; ISS has its own six,
// coded 23 to 28.
const QStringList kFixedIcms = {"F1", "F2", "I1", "I2", "N1", "N2"};
const QStringList kFixedIcmsCodes = {"17", "18", "19", "20", "21", "22"};
const QStringList kFixedIss = {"FS1", "FS2", "IS1", "IS2", "NS1", "NS2"};
const QStringList kFixedIssCodes = {"23", "24", "25", "26", "27", "28"};

// Position 1 lands at index 0; slots not named keep the rate's default value.
CmdKR11::TaxRates rates(std::initializer_list<std::pair<int, CmdKR11::TaxRate>> entries) {
    CmdKR11::TaxRates table;
    for (const auto& [position, rate] : entries) {
        table[static_cast<std::size_t>(position - 1)] = rate;
    }
    return table;
}

// The rates flagged true (positions 3 and 6) go to ISS and the rest go to ICMS. Each sorts by text
// after the fixed entries, and the code is the two-digit position. The two 07,00% rates keep
// position order, so they give codes 02 then 07. Slot 5 is left default and is not listed.
TEST(TaxLists, RatesFollowTheFixedEntriesInOrderOfTextWithTheirPositions) {
    const TaxLists lists = buildTaxLists(rates({
        {1, {false, "1800"}},
        {2, {false, "0700"}},
        {3, {true, "0500"}},
        {4, {false, "1200"}},
        {6, {true, "0200"}},
        {7, {false, "0700"}},  // the same rate twice keeps position order
    }));
    EXPECT_EQ(texts(lists.icms),
              kFixedIcms + QStringList({"07,00%", "07,00%", "12,00%", "18,00%"}));
    EXPECT_EQ(codes(lists.icms), kFixedIcmsCodes + QStringList({"02", "07", "04", "01"}));
    EXPECT_EQ(texts(lists.iss), kFixedIss + QStringList({"02,00%", "05,00%"}));
    EXPECT_EQ(codes(lists.iss), kFixedIssCodes + QStringList({"06", "03"}));
}

TEST(TaxLists, EmptySlotsListOnlyTheFixedEntries) {
    const TaxLists lists = buildTaxLists(CmdKR11::TaxRates{});
    EXPECT_EQ(texts(lists.icms), kFixedIcms);
    EXPECT_EQ(codes(lists.iss), kFixedIssCodes);
}

// Every slot starts as fifteen blanks, which `listableName` rejects, so unnamed positions drop out
// of the built lists. Given names are padded or cut to fifteen characters.
CmdKR11::TableNames names(std::initializer_list<std::pair<int, const char*>> given) {
    CmdKR11::TableNames table;
    table.fill(std::string(15, ' '));
    for (const auto& [position, name] : given) {
        std::string padded(name);
        padded.resize(15, ' ');
        table[static_cast<std::size_t>(position - 1)] = padded;
    }
    return table;
}

// With `nonLinkedCount` 4, positions 1 to 4 form the non-linked list and the rest form the linked
// one. Position 1 stays first, and the others sort by the stored padded name. "  Cheque  " comes
// before "Boleto" because of its leading blanks, yet it is shown trimmed. Empty slot 7 is skipped.
TEST(PaymentLists, SplitByTheLinkedCountCashFirstOthersByName) {
    CmdKR11::PaymentMethods methods;
    methods.nonLinkedCount = 4;
    methods.names = names({{1, "Dinheiro"},
                           {2, "Vale"},
                           {3, "  Cheque  "},  // sorts by the stored name, lists trimmed
                           {4, "Boleto"},
                           {5, "Visa"},
                           {6, "Amex"},
                           {8, "Elo"}});
    const PaymentLists lists = buildPaymentLists(methods);
    EXPECT_EQ(texts(lists.nonLinked), (QStringList{"Dinheiro", "Cheque", "Boleto", "Vale"}));
    EXPECT_EQ(codes(lists.nonLinked), (QStringList{"01", "03", "04", "02"}));
    EXPECT_EQ(texts(lists.linked), (QStringList{"Amex", "Elo", "Visa"}));
    EXPECT_EQ(codes(lists.linked), (QStringList{"06", "08", "05"}));
}

// With a count of zero, position 1 has no first place and sorts with the others.
TEST(PaymentLists, NoNonLinkedMethodsSortsAllAsLinked) {
    CmdKR11::PaymentMethods methods;
    methods.nonLinkedCount = 0;
    methods.names = names({{1, "Dinheiro"}, {2, "Cartao"}});
    const PaymentLists lists = buildPaymentLists(methods);
    EXPECT_TRUE(lists.nonLinked.empty());
    EXPECT_EQ(texts(lists.linked), (QStringList{"Cartao", "Dinheiro"}));
}

// The cases show the rule: a non-blank character among the first five, and a first character that
// is not a control byte.
TEST(TableNames, ListableNeedsFiveLeadingCharactersAndAPrintableStart) {
    const struct {
        std::string name;
        bool listable;
    } cases[] = {
        {"Dinheiro       ", true},
        {"    X          ", true},  // the fifth character counts
        {"     X         ", false},
        {std::string(15, ' '), false},
        {"\x01"
         "Controle      ",
         false},
        {"\xC1gua          ", true},  // Windows-1252 letters are printable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listableName(c.name), c.listable) << c.name;
    }
}

// The withdrawal and supply entries are left out. The rest sort by name and keep their positions
// as codes, including position 20.
TEST(TotalizerList, SkipsWithdrawalAndSupplyAndSortsTheRest) {
    const CodedList list = buildTotalizerList(
        names({{1, "Sangria"}, {2, "Suprimento"}, {3, "Recarga"}, {5, "Agua"}, {20, "Luz"}}));
    EXPECT_EQ(texts(list), (QStringList{"Agua", "Luz", "Recarga"}));
    EXPECT_EQ(codes(list), (QStringList{"05", "20", "03"}));
}

// "Gerencial X" stays ahead of "Abertura" even though it sorts after it.
TEST(ReportList, FirstReportStaysFirst) {
    const CodedList list =
        buildReportList(names({{1, "Gerencial X"}, {2, "Vendas"}, {3, "Abertura"}}));
    EXPECT_EQ(texts(list), (QStringList{"Gerencial X", "Abertura", "Vendas"}));
    EXPECT_EQ(codes(list), (QStringList{"01", "03", "02"}));
}

// A negative or out-of-range index falls back to the first entry's code, and an empty list gives
// no code at all.
TEST(CodeAt, NothingSelectedTakesTheFirstEntry) {
    const CodedList list = {{"A", "05"}, {"B", "02"}};
    EXPECT_EQ(codeAt(list, 1), QStringLiteral("02"));
    EXPECT_EQ(codeAt(list, -1), QStringLiteral("05"));
    EXPECT_EQ(codeAt(list, 7), QStringLiteral("05"));
    EXPECT_EQ(codeAt({}, -1), std::nullopt);
}

// The decimals text holds the quantity digit first and the price digit second; a default-built
// object reads as 3 and 2.
TEST(FiscalTableLists, DecimalsAsNumbers) {
    FiscalTableLists lists;
    EXPECT_EQ(lists.quantityDecimals(), 3);
    EXPECT_EQ(lists.priceDecimals(), 2);
    lists.decimals = QStringLiteral("4");  // no price digit: counts as 0
    EXPECT_EQ(lists.quantityDecimals(), 4);
    EXPECT_EQ(lists.priceDecimals(), 0);
}

}  // namespace
}  // namespace toolkr
