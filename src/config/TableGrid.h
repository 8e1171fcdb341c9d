#pragma once

// Copies table sheets into the window's grids and back, and edits their cells by the sheet's
// rules. Only the window thread calls these.

#include "config/TableSheet.h"

#include <QStyledItemDelegate>

class QTableWidget;

namespace toolkr {

class Messages;

// Heading texts, column widths and row count of the kind's grid; no row header, labels in
// column 0.
void setUpGrid(QTableWidget* grid, TableKind kind);
// Every cell from the sheet; labels and fixed rows cannot be edited or selected, flag and tax
// type cells are set by keys only.
void writeSheet(QTableWidget* grid, const TableSheet& sheet);
TableSheet readSheet(const QTableWidget* grid, TableKind kind);

// Editors of the rate and name cells: a masked rate that is taken only when complete (or
// empty), a name of at most 15 characters that Windows-1252 can hold.
class TableCellDelegate final : public QStyledItemDelegate {
    Q_OBJECT

  public:
    TableCellDelegate(TableKind kind, Messages& messages, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    TableKind kind_;
    Messages& messages_;
};

}  // namespace toolkr
