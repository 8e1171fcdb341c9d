/*
 * Checks the move of configuration between the editing sheets and a ConfigRecord. putSheets reads
 * grid cells into the record, and fillSheets writes the record back into the cells. Rates shown as
 * "18,00%" are stored as the four digits "1800", and flags show right-aligned in five characters.
 * Sheet rows count from 1 and record indices from 0. The last test fills the sheets and saves them
 * again to show the tables come back unchanged.
 */
#include "config/ConfigSheets.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace toolkr {
namespace {

TEST(ConfigSheets, SavingTakesTheCellsAsTheGridsShowThem) {
    ConfigSheets sheets;
    sheets.taxRates.cell(1, kValueColumn) = "18,00%";
    sheets.taxRates.cell(1, kFlagColumn) = typeCell(true);
    // The leading space becomes '0', so this rate is stored as "0750".
    sheets.taxRates.cell(2, kValueColumn) = " 7,50%";  // a space stands for '0'
    sheets.paymentMethods.cell(7, kValueColumn) = "PIX";
    // Every method from row 7 on gets flag 'V' and those before keep 'N', so index 5 is 'N' while
    // indices 6 and 19 are 'V'.
    applyFirstLinked(sheets.paymentMethods, 7);
    sheets.reportNames.cell(3, kValueColumn) = "   Sangria RG";
    ConfigRecord record;
    putSheets(sheets, record);

    // Row 3 is never filled, and an empty rate is stored as "////".
    const std::pair<int, std::string> rates[] = {{1, "1800"}, {2, "0750"}, {3, "////"}};
    for (const auto& [row, rate] : rates) {
        EXPECT_EQ(record.taxRates[row - 1].rate, rate) << row;
    }
    EXPECT_EQ(record.taxRates[0].type, 'S');
    EXPECT_EQ(record.taxRates[1].type, 'N');
    EXPECT_EQ(record.paymentMethods[5].flag, 'N');
    EXPECT_EQ(record.paymentMethods[6].flag, 'V');
    EXPECT_EQ(record.paymentMethods[19].flag, 'V');
    EXPECT_EQ(record.paymentMethods[6].name, "PIX");
    // Untouched cells keep the names a new ConfigSheets starts with, such as Dinheiro and
    // Suprimento.
    EXPECT_EQ(record.paymentMethods[0].name, "Dinheiro");
    EXPECT_EQ(record.reportNames[2], "   Sangria RG");
    EXPECT_EQ(record.totalizerNames[1], "Suprimento");
}

TEST(ConfigSheets, ImportingSkipsPaymentNamesBlankInTheirFirstTenCharacters) {
    struct Case {
        QString stored;
        QString cell;  // what the grid shows after importing over "antes"
    };
    // A stored name blank in its first ten characters leaves the cell as it was, even with "ABCDE"
    // after them; leading spaces before other text are kept.
    const Case cases[] = {
        {QString(15, ' '), "antes"},
        {"          ABCDE", "antes"},
        {"   CARTAO      ", "   CARTAO      "},
    };
    for (const Case& c : cases) {
        ConfigRecord record;
        record.paymentMethods[4].name = c.stored;
        ConfigSheets sheets;
        sheets.paymentMethods.cell(5, kValueColumn) = "antes";
        fillSheets(record, sheets);
        EXPECT_EQ(sheets.paymentMethods.cell(5, kValueColumn), c.cell) << c.stored.toStdString();
    }
}

TEST(ConfigSheets, ImportingSetsRatesFlagsAndTheFirstLinkedMethod) {
    ConfigRecord record;
    record.taxRates[0] = {'S', "1800"};
    record.taxRates[1] = {'N', "////"};
    record.paymentMethods[4].flag = 'V';
    record.paymentMethods[9].flag = 'V';
    record.reportNames[1] = "RELATORIO      ";
    ConfigSheets sheets;
    fillSheets(record, sheets);
    EXPECT_EQ(sheets.taxRates.cell(1, kValueColumn), "18,00%");
    EXPECT_EQ(sheets.taxRates.cell(1, kFlagColumn), "    S");
    // "////" comes back through the same "xx,xx%" pattern as "//,//%".
    EXPECT_EQ(sheets.taxRates.cell(2, kValueColumn), "//,//%");
    EXPECT_EQ(sheets.taxRates.cell(2, kFlagColumn), "    N");
    EXPECT_EQ(sheets.paymentMethods.cell(5, kFlagColumn), "    V");
    EXPECT_EQ(sheets.paymentMethods.cell(6, kFlagColumn), "    N");
    // The first 'V' is at record index 4, so the first linked method reads "05".
    EXPECT_EQ(sheets.paymentMethods.firstLinked, "05");
    EXPECT_EQ(sheets.reportNames.cell(2, kValueColumn), "RELATORIO      ");

    // Read back through saving, the sheets give the same tables.
    ConfigRecord again;
    putSheets(sheets, again);
    for (std::size_t k = 0; k < record.taxRates.size(); ++k) {
        EXPECT_EQ(again.taxRates[k].rate, record.taxRates[k].rate) << k;
        EXPECT_EQ(again.taxRates[k].type, record.taxRates[k].type) << k;
    }
    for (std::size_t k = 0; k < record.paymentMethods.size(); ++k) {
        EXPECT_EQ(again.paymentMethods[k].flag, record.paymentMethods[k].flag) << k;
    }
}

}  // namespace
}  // namespace toolkr
