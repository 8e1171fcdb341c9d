#pragma once

#include "session/FiscalTables.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;

namespace toolkr {

class AdjustmentControls;
class Session;

// "Registro em Totalizador Não Fiscal": an amount, with a discount or surcharge, in one of the
// printer's non-fiscal totalizers of the open non-fiscal coupon. Stays open after each amount.
class TfmCNFNV final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmCNFNV(Session& session, QWidget* parent = nullptr);
    ~TfmCNFNV() override;

    void setTables(const FiscalTableLists& tables);

  private:
    void send();
    void clear();

    Session& session_;
    FiscalTableLists tables_;
    QComboBox* cbCNFNV_;
    QLineEdit* meValor_;
    std::unique_ptr<AdjustmentControls> adjustment_;
};

}  // namespace toolkr
