#pragma once

#include "session/FiscalTables.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QComboBox;
class QWidget;

namespace toolkr {

// Makes `window` behave as modal over `owner`: while it shows, the owner is disabled and the
// window stands at `offset` from the owner's top-left corner; hiding it enables the owner.
class WindowOwner final : public QObject {
    Q_OBJECT

  public:
    static void attach(QWidget* window, QWidget* owner, QPoint offset);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    WindowOwner(QWidget* window, QWidget* owner, QPoint offset);
    QWidget* window_;
    QPointer<QWidget> owner_;
    QPoint offset_;
};

// Puts a code table's texts into a list. A list that already holds them is left alone, with
// its selection; otherwise it is refilled with nothing selected, or with `preferred` selected
// when that is one of its entries.
void fillList(QComboBox* list, const CodedList& entries, int preferred = -1);

}  // namespace toolkr
