#pragma once

#include "session/FiscalTables.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfmCancelamento;
}

namespace toolkr {

class Session;

// "Cancelamentos": cancels an item, part of an item, an item's or the subtotal's discount or
// surcharge, or the whole document. Closes after sending, accepted or not.
class TfmCancelamento final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmCancelamento(Session& session, QWidget* parent = nullptr);
    ~TfmCancelamento() override;

    // The quantity mask follows the printer's quantity decimals.
    void setTables(const FiscalTableLists& tables);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void updateFields();
    void send();

    Session& session_;
    std::unique_ptr<Ui::TfmCancelamento> ui_;
};

}  // namespace toolkr
