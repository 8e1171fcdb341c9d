#pragma once

#include "fiscal/ModelFeatures.h"
#include "fiscal/WindowParts.h"
#include "session/FiscalTables.h"
#include "ui/BusyWork.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QPlainTextEdit;

namespace toolkr {

class Session;

// "Relatório Gerencial": opens one of the printer's management reports, prints free text in it
// (waiting for the print on a worker) and closes it.
class TfmRG final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmRG(Session& session, QWidget* parent = nullptr);

    void setTables(const FiscalTableLists& tables);
    void setModelFeatures(const FiscalModelFeatures& features);
    // "Cód. Barras" opens the barcode window once it exists.
    void setBarCodeOpener(std::function<void()> open) { barCodeOpener_ = std::move(open); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void open();
    void sendText();

    Session& session_;
    FiscalTableLists tables_;
    QComboBox* cbRG_;
    QPlainTextEdit* memoTexto_;
    BitmapChoice bitmap_;
    std::function<void()> barCodeOpener_;
    BusyWork busy_;  // last: waits for its worker before the controls go
};

}  // namespace toolkr
