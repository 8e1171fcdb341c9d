/*
 * Tests the sheet model behind the table editing grid, with no window and no printer. newSheet
 * builds the rows for each TableKind with their labels and the printer's fixed entries. Free
 * functions then turn printer rates into percent cells and back, and apply typed keys to the type
 * and flag columns. Others clear rows while keeping fixed entries, fill a payment sheet from a
 * read, and render the sheet as padded text lines. Every check works on a sheet's plain `rows` and
 * `firstLinked` fields, so the tests can set up state by assigning cells directly.
 */
#include "config/TableSheet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace toolkr {
namespace {

// Collects cell `col` of every row in order, so a whole column can be compared in one expectation;
// each row must have more than `col` cells.
QStringList column(const TableSheet& sheet, int col) {
    QStringList cells;
    for (const QStringList& row : sheet.rows) {
        cells << row[col];
    }
    return cells;
}

// Only the first and last rows are pinned here. For payments, row 1 is flagged N and row 20 V
// because a new sheet's first linked method is 02.
TEST(TableSheet, NewSheetsHoldLabelsAndFixedEntries) {
    struct Case {
        TableKind kind;
        int entries;
        QStringList first;  // row 1
        QStringList last;   // last row
    };
    const Case cases[] = {
        {TableKind::TaxRates, 16, {"     01", "//,//%", "    N"}, {"     16", "//,//%", "    N"}},
        {TableKind::PaymentMethods, 20, {" FP01", "Dinheiro", "    N"}, {" FP20", "", "    V"}},
        {TableKind::ReportNames, 20, {"   RG01", "Gerencial X"}, {"   RG20", ""}},
        {TableKind::TotalizerNames, 20, {" CNFNV01", "Sangria"}, {" CNFNV20", ""}},
    };
    for (const Case& c : cases) {
        const TableSheet sheet = newSheet(c.kind);
        ASSERT_EQ(sheet.entries(), c.entries);
        EXPECT_EQ(sheet.rows.front(), c.first);
        EXPECT_EQ(sheet.rows.back(), c.last);
        // The row width must equal the grid's heading count so that each cell has a column to show
        // in.
        EXPECT_EQ(sheet.rows.front().size(), gridLayout(c.kind).headings.size());
    }
    const TableSheet totalizers = newSheet(TableKind::TotalizerNames);
    EXPECT_EQ(totalizers.rows[1][1], "Suprimento");
    EXPECT_EQ(newSheet(TableKind::PaymentMethods).firstLinked, "02");
}

TEST(TableSheet, RateCellsAndBack) {
    struct Case {
        std::string rate;
        QString cell;
        std::string back;
    };
    // Only a four-digit rate turns into "NN,NN%". Any other input, such as "18" (too short) or
    // "18a0" (a letter), becomes the no-rate cell "//,//%", which converts back to "////".
    const Case cases[] = {
        {"1800", "18,00%", "1800"}, {"0025", "00,25%", "0025"}, {"////", "//,//%", "////"},
        {"18", "//,//%", "////"},   {"18a0", "//,//%", "////"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rateCell(c.rate), c.cell) << c.rate;
        EXPECT_EQ(rateOfCell(c.cell), c.back) << c.rate;
    }
}

TEST(TableSheet, EditedRateKeepsTheCellUntilComplete) {
    // An empty optional marks an edit that is not yet a complete value: a half-typed field, a
    // non-digit, or three integer digits as in "123,45%". Four bare digits such as "1234" are also
    // accepted as "12,34%", and a field left with only its separators means no rate.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"12,34%", QString("12,34%")}, {"1234", QString("12,34%")},
        {"__,__%", QString("//,//%")},                            // everything erased: no rate
        {",%", QString("//,//%")},     {"1_,__%", std::nullopt},  // half typed
        {"12,3x%", std::nullopt},      {"123,45%", std::nullopt},
    };
    for (const auto& [edited, cell] : cases) {
        EXPECT_EQ(rateCellFromEdit(edited), cell) << edited.toStdString();
    }
}

TEST(TableSheet, TypeKeysSetOrToggleTheTaxType) {
    struct Case {
        QString cell;
        QChar key;
        QString after;
    };
    // A space toggles between N and S. The letters s and n set the type whatever their case, so
    // 'S' on an S cell keeps S. Any other key, digits included, leaves the cell as it was.
    const Case cases[] = {
        {"    N", ' ', "    S"}, {"    S", ' ', "    N"}, {"    N", 's', "    S"},
        {"    S", 'S', "    S"}, {"    S", 'n', "    N"}, {"    N", 'x', "    N"},
        {"    S", '1', "    S"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typeCellAfterKey(c.cell, c.key), c.after)
            << c.cell.toStdString() << " " << char(c.key.unicode());
    }
}

TEST(TableSheet, FlagKeysKeepTheLinkedTail) {
    struct Case {
        QChar key;
        int row;
        std::optional<int> first;
    };
    // 'V' on row r makes r the first linked row, while 'N' on r moves it to r + 1, so 'N' on row 5
    // gives 6. Row 20 stays 20 under either key. Row 1, rows outside 1..20 and keys other than V
    // or N give no change.
    const Case cases[] = {
        {'V', 5, 5},
        {'v', 5, 5},
        {'N', 5, 6},
        {'N', 20, 20},
        {'V', 20, 20},
        {'V', 2, 2},
        {'N', 2, 3},
        {'V', 1, std::nullopt},
        {'N', 1, std::nullopt},
        {'X', 5, std::nullopt},
        {'V', 21, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstLinkedAfterKey(c.key, c.row), c.first)
            << char(c.key.unicode()) << " in row " << c.row;
    }

    // Applying 5 flags rows 1 to 4 N and rows 5 to 20 V, and stores the number as two digits,
    // "05".
    TableSheet sheet = newSheet(TableKind::PaymentMethods);
    applyFirstLinked(sheet, *firstLinkedAfterKey('V', 5));
    QStringList expected;
    for (int row = 1; row <= 20; ++row) {
        expected << (row < 5 ? "    N" : "    V");
    }
    EXPECT_EQ(column(sheet, kFlagColumn), expected);
    EXPECT_EQ(sheet.firstLinked, "05");

    // 'N' on row 20 still yields 20, so the last method stays linked: 19 rows show N and only row
    // 20 shows V.
    applyFirstLinked(sheet, *firstLinkedAfterKey('N', 20));
    EXPECT_EQ(column(sheet, kFlagColumn).count("    N"), 19);
    EXPECT_EQ(sheet.rows[19][kFlagColumn], "    V");
    EXPECT_EQ(sheet.firstLinked, "20");
}

TEST(TableSheet, ClearingKeepsTheFixedRows) {
    // Every row is first filled with "x" and an S type, so each clearing call below can be seen to
    // reset only the rows it owns.
    TableSheet tax = newSheet(TableKind::TaxRates);
    TableSheet payments = newSheet(TableKind::PaymentMethods);
    TableSheet reports = newSheet(TableKind::ReportNames);
    TableSheet totalizers = newSheet(TableKind::TotalizerNames);
    for (TableSheet* sheet : {&tax, &payments, &reports, &totalizers}) {
        for (QStringList& row : sheet->rows) {
            row[1] = "x";
            if (row.size() > 2) {
                row[2] = "    S";
            }
        }
    }
    payments.firstLinked = "07";

    // The row number is 1-based: clearing row 3 resets rows[2] and leaves rows[3] as it was.
    clearTaxRow(tax, 3);
    EXPECT_EQ(tax.rows[2], (QStringList{"     03", "//,//%", "    N"}));
    EXPECT_EQ(tax.rows[3][1], "x");
    clearSheet(tax);
    EXPECT_EQ(column(tax, 1), QStringList(16, "//,//%"));
    EXPECT_EQ(column(tax, 2), QStringList(16, "    N"));

    // Row 1 (the fixed first method) keeps its cell. Every other row becomes empty and linked, and
    // firstLinked returns to "02" even though it had been set to "07".
    clearSheet(payments);
    EXPECT_EQ(payments.rows[0][1], "x");
    EXPECT_EQ(payments.rows[1], (QStringList{" FP02", "", "    V"}));
    EXPECT_EQ(payments.rows[19], (QStringList{" FP20", "", "    V"}));
    EXPECT_EQ(payments.firstLinked, "02");

    clearSheet(reports);
    EXPECT_EQ(reports.rows[0][1], "x");
    EXPECT_EQ(column(reports, 1).mid(1), QStringList(19, ""));

    // Clearing keeps the first two totalizer rows and the first report row. putFixedNames then
    // writes the fixed names back over the cells.
    clearSheet(totalizers);
    EXPECT_EQ(column(totalizers, 1).mid(0, 3), (QStringList{"x", "x", ""}));
    putFixedNames(totalizers);
    putFixedNames(reports);
    EXPECT_EQ(column(totalizers, 1).mid(0, 2), (QStringList{"Sangria", "Suprimento"}));
    EXPECT_EQ(reports.rows[0][1], "Gerencial X");
}

TEST(TableSheet, PaymentSplitSetsFlagsAndFirstLinked) {
    struct Case {
        int nonLinked;
        int linkedCount;
        QString firstLinked;
    };
    // With n methods not linked, rows n + 1 to 20 are flagged V and firstLinked is n + 1 in two
    // digits. So 20 gives "21" with no linked row, and 0 gives "01".
    const Case cases[] = {{1, 19, "02"}, {0, 20, "01"}, {20, 0, "21"}};
    for (const Case& c : cases) {
        CmdKR11::PaymentMethods methods;
        methods.nonLinkedCount = c.nonLinked;
        methods.names.fill(std::string(15, ' '));
        methods.names[0] = "Dinheiro       ";
        TableSheet sheet = newSheet(TableKind::PaymentMethods);
        fillPaymentMethods(sheet, methods);
        EXPECT_EQ(column(sheet, kFlagColumn).count("    V"), c.linkedCount) << c.nonLinked;
        EXPECT_EQ(sheet.firstLinked, c.firstLinked);
        EXPECT_EQ(sheet.rows[0][1], "Dinheiro");  // trailing spaces dropped
        EXPECT_EQ(sheet.rows[1][1], "");
    }
}

TEST(TableSheet, LinesPadEachColumn) {
    TableSheet sheet = newSheet(TableKind::TotalizerNames);
    // Only two rows are kept, so the output is the heading line followed by one padded line per
    // remaining row.
    sheet.rows.resize(2);
    EXPECT_EQ(sheetLines(sheet), (QStringList{" Número" + QString(12, ' ') + "Descrição",
                                              " CNFNV01  Sangria", " CNFNV02  Suprimento"}));
}

}  // namespace
}  // namespace toolkr
