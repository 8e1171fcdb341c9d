/*
 * Builds and edits the in-memory TableSheet behind each of the four grids: per-kind layouts and
 * labels, default cells, conversions between printer values and cell texts, clearing and key
 * rules, and a plain-text rendering. Rows are 1-based throughout. Column 0 holds the label and
 * column 1 the rate or name. For taxes and payments, column 2 holds the type or linked flag. The
 * fill functions take CmdKR11's printer-side tables and overwrite the sheet's cells.
 */
#include "config/TableSheet.h"

#include "platform/Cp1252.h"

#include <algorithm>

namespace toolkr {

namespace {

const QString kNoRate = QStringLiteral("//,//%");
// Type and flag cells are four spaces and a letter, and typeCellIsIss reads the letter at index 4,
// so these widths must stay in step.
const QString kIss = QStringLiteral("    S");
const QString kIcms = QStringLiteral("    N");
const QString kLinked = QStringLiteral("    V");
const QString kNotLinked = QStringLiteral("    N");
// Method 2 is the first linked one by default, leaving only row 1 unlinked.
constexpr int kFirstLinkedDefault = 2;

bool allDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString trimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

}  // namespace

const GridLayout& gridLayout(TableKind kind) {
    // Each layout has as many widths as headings: setUpGrid counts columns by widths and
    // sheetLines by headings.
    static const GridLayout tax{
        CmdKR11::kTaxRateCount,
        {50, 87, 45},
        {QStringLiteral("  Alíq."), QStringLiteral("       %"), QStringLiteral("  ISS")}};
    static const GridLayout payments{
        CmdKR11::kTableNameCount,
        {45, 150, 35},
        {QStringLiteral(" Número"), QStringLiteral("              Descrição"),
         QStringLiteral("  V/N")}};
    static const GridLayout reports{
        CmdKR11::kTableNameCount,
        {50, 161},
        {QStringLiteral(" Número"), QStringLiteral("              Descrição")}};
    static const GridLayout totalizers{
        CmdKR11::kTableNameCount,
        {60, 150},
        {QStringLiteral(" Número"), QStringLiteral("         Descrição")}};
    switch (kind) {
        case TableKind::TaxRates:
            return tax;
        case TableKind::PaymentMethods:
            return payments;
        case TableKind::ReportNames:
            return reports;
        case TableKind::TotalizerNames:
            break;
    }
    // Any value not matched above, TotalizerNames included, gets the totalizer layout.
    return totalizers;
}

QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString rowLabel(TableKind kind, int row) {
    switch (kind) {
        case TableKind::TaxRates:
            return QStringLiteral("     ") + twoDigits(row);
        case TableKind::PaymentMethods:
            return QStringLiteral(" FP") + twoDigits(row);
        case TableKind::ReportNames:
            return QStringLiteral("   RG") + twoDigits(row);
        case TableKind::TotalizerNames:
            break;
    }
    return QStringLiteral(" CNFNV") + twoDigits(row);
}

int fixedRows(TableKind kind) {
    switch (kind) {
        case TableKind::TaxRates:
            return 0;
        case TableKind::PaymentMethods:
        case TableKind::ReportNames:
            return 1;
        case TableKind::TotalizerNames:
            break;
    }
    return 2;
}

QString fixedName(TableKind kind, int row) {
    switch (kind) {
        case TableKind::PaymentMethods:
            return row == 1 ? QStringLiteral("Dinheiro") : QString();
        case TableKind::ReportNames:
            return row == 1 ? QStringLiteral("Gerencial X") : QString();
        case TableKind::TotalizerNames:
            return row == 1   ? QStringLiteral("Sangria")
                   : row == 2 ? QStringLiteral("Suprimento")
                              : QString();
        case TableKind::TaxRates:
            break;
    }
    return {};
}

void putFixedNames(TableSheet& sheet) {
    if (sheet.kind != TableKind::ReportNames && sheet.kind != TableKind::TotalizerNames) {
        return;
    }
    for (int row = 1; row <= fixedRows(sheet.kind); ++row) {
        sheet.cell(row, kValueColumn) = fixedName(sheet.kind, row);
    }
}

TableSheet newSheet(TableKind kind) {
    const GridLayout& layout = gridLayout(kind);
    TableSheet sheet{kind, {}, {}};
    for (int row = 1; row <= layout.entries; ++row) {
        // Name tables start with the label and the fixed name, which is empty for free rows. A tax
        // row is replaced by three cells, and payment rows gain a flag, linked from row 2 on.
        QStringList cells{rowLabel(kind, row), fixedName(kind, row)};
        if (kind == TableKind::TaxRates) {
            cells = {rowLabel(kind, row), kNoRate, kIcms};
        } else if (kind == TableKind::PaymentMethods) {
            cells << flagCell(row >= kFirstLinkedDefault);
        }
        sheet.rows.push_back(cells);
    }
    if (kind == TableKind::PaymentMethods) {
        // Only the payment sheet carries firstLinked; the others leave it empty.
        sheet.firstLinked = twoDigits(kFirstLinkedDefault);
    }
    return sheet;
}

QString rateCell(std::string_view rate) {
    // Each byte becomes one character, and only a four-digit rate is reformatted: "0750" gives
    // "07,50%".
    const QString text = QString::fromLatin1(rate.data(), static_cast<qsizetype>(rate.size()));
    if (text.size() != 4 || !allDigits(text)) {
        return kNoRate;
    }
    return text.left(2) + QLatin1Char(',') + text.mid(2) + QLatin1Char('%');
}

std::string rateOfCell(const QString& cell) {
    // Positions 2 and 5 are not checked, so any six-character cell with digits at 0, 1, 3 and 4
    // reads as a rate: "18,00%" gives "1800".
    const QString digits = cell.left(2) + cell.mid(3, 2);
    if (cell.size() != 6 || !allDigits(digits)) {
        return "////";
    }
    return digits.toStdString();
}

QString typeCell(bool iss) {
    return iss ? kIss : kIcms;
}

bool typeCellIsIss(const QString& cell) {
    return cell.size() >= 5 && cell[4] == QLatin1Char('S');
}

QString flagCell(bool linked) {
    return linked ? kLinked : kNotLinked;
}

std::optional<QString> rateCellFromEdit(const QString& edited) {
    QString digits;
    // Mask blanks, separators and the '/' of the empty rate are skipped, and any other character
    // rejects the edit. Examples: "07,5_%" collects "075" and is rejected, "07,50%" gives
    // "07,50%", and "__,__%" gives the empty rate.
    for (QChar c : edited) {
        if (c.isDigit()) {
            digits += c;
        } else if (c != QLatin1Char(',') && c != QLatin1Char('%') && c != QLatin1Char(' ') &&
                   c != QLatin1Char('_') && c != QLatin1Char('/')) {
            return std::nullopt;
        }
    }
    if (digits.isEmpty()) {
        return kNoRate;
    }
    if (digits.size() != 4) {
        return std::nullopt;
    }
    return rateCell(digits.toStdString());
}

void clearTaxRow(TableSheet& sheet, int row) {
    sheet.cell(row, kValueColumn) = kNoRate;
    sheet.cell(row, kFlagColumn) = kIcms;
}

void clearSheet(TableSheet& sheet) {
    if (sheet.kind == TableKind::TaxRates) {
        for (int row = 1; row <= sheet.entries(); ++row) {
            clearTaxRow(sheet, row);
        }
        return;
    }
    // Fixed rows keep their names. The payment row 1 flag is left as it was, while rows 2 onward
    // become linked, matching firstLinked "02".
    for (int row = fixedRows(sheet.kind) + 1; row <= sheet.entries(); ++row) {
        sheet.cell(row, kValueColumn).clear();
        if (sheet.kind == TableKind::PaymentMethods) {
            sheet.cell(row, kFlagColumn) = kLinked;
        }
    }
    if (sheet.kind == TableKind::PaymentMethods) {
        sheet.firstLinked = twoDigits(kFirstLinkedDefault);
    }
}

void fillTaxRates(TableSheet& sheet, const CmdKR11::TaxRates& rates) {
    for (int row = 1; row <= sheet.entries(); ++row) {
        const CmdKR11::TaxRate& rate = rates[static_cast<std::size_t>(row - 1)];
        // Rates that are not four digits, such as the "////" of an empty slot, show as "//,//%".
        sheet.cell(row, kValueColumn) = rateCell(rate.rate);
        sheet.cell(row, kFlagColumn) = typeCell(rate.iss);
    }
}

void fillPaymentMethods(TableSheet& sheet, const CmdKR11::PaymentMethods& methods) {
    for (int row = 1; row <= sheet.entries(); ++row) {
        const auto index = static_cast<std::size_t>(row - 1);
        sheet.cell(row, 0) = rowLabel(sheet.kind, row);
        sheet.cell(row, kValueColumn) = trimmedRight(fromCp1252(methods.names[index]));
        // linked takes the 0-based index: with nonLinkedCount 1, row 1 shows "    N" and rows 2 to
        // 20 show "    V".
        sheet.cell(row, kFlagColumn) = flagCell(methods.linked(row - 1));
    }
    // The count of unlinked methods plus one is the first linked number: 1 gives "02", 0 gives
    // "01".
    sheet.firstLinked = twoDigits(methods.nonLinkedCount + 1);
}

void fillNames(TableSheet& sheet, const CmdKR11::TableNames& names) {
    for (int row = 1; row <= sheet.entries(); ++row) {
        // Unlike payment names, these keep their trailing spaces.
        sheet.cell(row, kValueColumn) = fromCp1252(names[static_cast<std::size_t>(row - 1)]);
    }
}

QString typeCellAfterKey(const QString& cell, QChar key) {
    // Keys are compared in upper case, so 's' and 'n' act like 'S' and 'N'.
    switch (key.toUpper().unicode()) {
        case ' ':
            return typeCell(!typeCellIsIss(cell));
        case 'S':
            return kIss;
        case 'N':
            return kIcms;
        default:
            return cell;
    }
}

std::optional<int> firstLinkedAfterKey(QChar key, int row) {
    // Row 1 is the fixed method and no key changes it.
    if (row < 2 || row > CmdKR11::kTableNameCount) {
        return std::nullopt;
    }
    switch (key.toUpper().unicode()) {
        case 'V':
            return row;
        case 'N':
            // At least the last method stays linked.
            return std::min(row, CmdKR11::kTableNameCount - 1) + 1;
        default:
            return std::nullopt;
    }
}

void applyFirstLinked(TableSheet& sheet, int first) {
    for (int row = 1; row <= sheet.entries(); ++row) {
        sheet.cell(row, kFlagColumn) = flagCell(row >= first);
    }
    sheet.firstLinked = twoDigits(first);
}

QStringList sheetLines(const TableSheet& sheet) {
    const GridLayout& layout = gridLayout(sheet.kind);
    // The headings take part in the width count, so each column is at least as wide as its
    // heading.
    std::vector<QStringList> lines{layout.headings};
    lines.insert(lines.end(), sheet.rows.begin(), sheet.rows.end());
    std::vector<qsizetype> widths(static_cast<std::size_t>(layout.headings.size()), 0);
    for (const QStringList& cells : lines) {
        // Only as many columns as there are headings are measured and printed; extra cells are
        // dropped.
        for (qsizetype i = 0; i < cells.size() && i < static_cast<qsizetype>(widths.size()); ++i) {
            widths[static_cast<std::size_t>(i)] =
                std::max(widths[static_cast<std::size_t>(i)], cells[i].size());
        }
    }
    QStringList text;
    for (const QStringList& cells : lines) {
        QString line;
        for (qsizetype i = 0; i < cells.size() && i < static_cast<qsizetype>(widths.size()); ++i) {
            // leftJustified pads without cutting. The trailing gap and the last column's padding
            // are removed by trimmedRight below.
            line += cells[i].leftJustified(widths[static_cast<std::size_t>(i)]);
            line += QStringLiteral("  ");
        }
        text << trimmedRight(line);
    }
    return text;
}

}  // namespace toolkr
