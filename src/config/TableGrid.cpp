/*
 * Bridges a TableSheet and a QTableWidget. setUpGrid sizes the grid once for a table kind.
 * writeSheet copies the sheet's 1-based rows into grid rows one lower and sets each cell's flags,
 * and readSheet rebuilds a sheet from newSheet defaults using the grid's texts. TableCellDelegate
 * gives editors only to the value column and turns what was typed into a rate cell or a checked
 * name before it reaches the model.
 */
#include "config/TableGrid.h"

#include "config/TableInput.h"
#include "platform/Messages.h"
#include "platform/WindowThread.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include <algorithm>

namespace toolkr {

namespace {

const QString kRateMask = QStringLiteral("99,99%;_");
constexpr int kRowHeight = 18;
constexpr int kCellPadding = 12;

// Row is 1-based like the sheet's. Labels and fixed rows are display only, and the value column is
// editable. The flag column is selectable but not editable, so it changes only through key
// handling. Example: payment methods have one fixed row, so row 1 ("Dinheiro") gets ItemIsEnabled
// alone.
Qt::ItemFlags cellFlags(TableKind kind, int row, int column) {
    if (column == 0 || row <= fixedRows(kind)) {
        return Qt::ItemIsEnabled;
    }
    if (column == kValueColumn) {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace

void setUpGrid(QTableWidget* grid, TableKind kind) {
    const GridLayout& layout = gridLayout(kind);
    grid->setRowCount(layout.entries);
    grid->setColumnCount(static_cast<int>(layout.widths.size()));
    grid->setHorizontalHeaderLabels(layout.headings);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths were made for a smaller font: a column grows when its longest label or
    // heading would not fit.
    const QFontMetrics metrics(grid->font());
    // The last row's label is taken as the longest, e.g. " CNFNV20" for the totalizer grid.
    const int longestLabel = metrics.horizontalAdvance(rowLabel(kind, layout.entries));
    for (int column = 0; column < grid->columnCount(); ++column) {
        // Each column takes the larger of its layout width and its heading width, measured in the
        // grid's font with 12 pixels of padding; for column 0 the longest label also counts.
        const int needed = std::max(metrics.horizontalAdvance(layout.headings[column]),
                                    column == 0 ? longestLabel : 0) +
                           kCellPadding;
        grid->setColumnWidth(column,
                             std::max(layout.widths[static_cast<std::size_t>(column)], needed));
    }
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
}

void writeSheet(QTableWidget* grid, const TableSheet& sheet) {
    for (int row = 1; row <= sheet.entries(); ++row) {
        const QStringList& cells = sheet.rows[static_cast<std::size_t>(row - 1)];
        for (int column = 0; column < cells.size() && column < grid->columnCount(); ++column) {
            // Missing items are created here, so a freshly set-up grid can be filled, and flags
            // are reapplied on every write.
            QTableWidgetItem* item = grid->item(row - 1, column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                grid->setItem(row - 1, column, item);
            }
            item->setText(cells[column]);
            item->setFlags(cellFlags(sheet.kind, row, column));
        }
    }
}

TableSheet readSheet(const QTableWidget* grid, TableKind kind) {
    // Starting from newSheet keeps its defaults in any cell the grid has no item for.
    TableSheet sheet = newSheet(kind);
    for (int row = 1; row <= sheet.entries(); ++row) {
        QStringList& cells = sheet.rows[static_cast<std::size_t>(row - 1)];
        for (int column = 0; column < cells.size() && column < grid->columnCount(); ++column) {
            if (const QTableWidgetItem* item = grid->item(row - 1, column)) {
                cells[column] = item->text();
            }
        }
    }
    return sheet;
}

TableCellDelegate::TableCellDelegate(TableKind kind, Messages& messages, QObject* parent)
    : QStyledItemDelegate(parent), kind_(kind), messages_(messages) {}

QWidget* TableCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    if (index.column() != kValueColumn) {
        // Returning null leaves the label and flag columns without an editor.
        return nullptr;
    }
    auto* editor = new QLineEdit(parent);
    if (kind_ == TableKind::TaxRates) {
        editor->setInputMask(kRateMask);
    } else {
        editor->setMaxLength(CmdKR11::kTableNameWidth);
    }
    return editor;
}

void TableCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (kind_ == TableKind::TaxRates) {
        // An empty rate starts as blanks to type over.
        line->setText(rateOfCell(text) == "////" ? QString() : text);
    } else {
        line->setText(text);
    }
}

void TableCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    const QString typed = qobject_cast<QLineEdit*>(editor)->text();
    if (kind_ == TableKind::TaxRates) {
        // A half-typed rate gives no value and the model keeps the old cell; an edit with no
        // digits stores the empty rate "//,//%".
        if (const std::optional<QString> cell = rateCellFromEdit(typed)) {
            model->setData(index, *cell, Qt::EditRole);
        }
        return;
    }
    QString problem;
    if (!encodeTableName(typed, problem)) {
        // The box waits until the editor has closed: the cell keeps its old name.
        postToWindowThread([&messages = messages_, problem] { messages.error(problem); });
        return;
    }
    // The typed QString is stored, not the encoded bytes; encodeTableName serves only as the check
    // here.
    model->setData(index, typed, Qt::EditRole);
}

}  // namespace toolkr
