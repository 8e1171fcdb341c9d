#pragma once

// The four tables of the "Editar Dados" window as their grids show them: the cell texts, the
// fixed rows, the linked-method tail. The window copies a sheet into its grid and back; the
// command line prints it.

#include "config/TableCommands.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace toolkr {

enum class TableKind { TaxRates, PaymentMethods, ReportNames, TotalizerNames };

struct GridLayout {
    int entries;  // rows below the heading
    std::vector<int> widths;
    QStringList headings;
};
const GridLayout& gridLayout(TableKind kind);

// Column of the tax type (tax grid) and of the linked flag (payment grid); column 1 holds
// the rate or the name.
inline constexpr int kValueColumn = 1;
inline constexpr int kFlagColumn = 2;

struct TableSheet {
    TableKind kind;
    std::vector<QStringList> rows;  // rows[r - 1] is grid row r: its label, then its cells
    QString firstLinked;            // payment methods: "1a. FP Vinc", two digits

    int entries() const { return static_cast<int>(rows.size()); }
    // `row` counts from 1, as the grid's entries do.
    QString& cell(int row, int column) {
        return rows.at(static_cast<std::size_t>(row - 1))[column];
    }
    const QString& cell(int row, int column) const {
        return rows.at(static_cast<std::size_t>(row - 1))[column];
    }
};

// The cells of a grid as the window starts.
TableSheet newSheet(TableKind kind);

// Label of entry `row`: "     01", " FP01", "   RG01", " CNFNV01".
QString rowLabel(TableKind kind, int row);

// Rows the user cannot select or edit (the printer's fixed entries); the cursor goes to the
// row after them.
int fixedRows(TableKind kind);
// The fixed name of a row, empty for a free row.
QString fixedName(TableKind kind, int row);
// Puts the fixed names of the report and totalizer tables back (on every show).
void putFixedNames(TableSheet& sheet);

// --- cells
// "1800" gives "18,00%"; "////" and anything that is not four digits give "//,//%".
QString rateCell(std::string_view rate);
// The four rate characters of a rate cell: "1800" or "////".
std::string rateOfCell(const QString& cell);
QString typeCell(bool iss);  // "    S" or "    N"
bool typeCellIsIss(const QString& cell);
QString flagCell(bool linked);  // "    V" or "    N"
QString twoDigits(int number);

// A rate cell after editing: four digits give the rate, no digit at all the empty rate;
// a half-typed rate gives nothing (the cell keeps its text).
std::optional<QString> rateCellFromEdit(const QString& edited);

// --- clearing
// The tab's "Limpar Tela": the free rows emptied, the flags back to "02" linked onwards.
void clearSheet(TableSheet& sheet);
// "Limpar Selec." of the tax tab: one row back to no rate, ICMS.
void clearTaxRow(TableSheet& sheet, int row);

// --- filling from the printer
void fillTaxRates(TableSheet& sheet, const CmdKR11::TaxRates& rates);
// Names without trailing spaces, the flags and "1a. FP Vinc" from the split.
void fillPaymentMethods(TableSheet& sheet, const CmdKR11::PaymentMethods& methods);
// Report or totalizer names as received, fifteen characters each.
void fillNames(TableSheet& sheet, const CmdKR11::TableNames& names);

// --- keys
// The tax type cell after a key (taken in upper case): space toggles, 'S' and 'N' set it,
// any other key leaves it.
QString typeCellAfterKey(const QString& cell, QChar key);
// The first linked method after 'V' or 'N' in payment row `row` (2..20): 'V' links from this
// row on, 'N' from the next one (row 20 counting as 19). Nothing for other keys and rows.
std::optional<int> firstLinkedAfterKey(QChar key, int row);
// Flags every method from `first` to 20 "    V", the others "    N", and sets "1a. FP Vinc".
void applyFirstLinked(TableSheet& sheet, int first);

// The sheet as text lines, heading first, each column padded to its widest cell.
QStringList sheetLines(const TableSheet& sheet);

}  // namespace toolkr
