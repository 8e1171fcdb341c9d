#pragma once

#include "session/FiscalTables.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace toolkr {

class AdjustmentControls;
class Session;

// "Registro de Item em CFBP": sells a ticket (description and price, under an ICMS or ISS
// entry, with a discount or surcharge), and on its second tab gives a sold item a discount or
// surcharge. Stays open after each one.
class TfmRegistroItemCFBP final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmRegistroItemCFBP(Session& session, QWidget* parent = nullptr);
    ~TfmRegistroItemCFBP() override;

    void setTables(const FiscalTableLists& tables);

  private:
    void sell();
    void clearSale();
    void adjustSoldItem();

    Session& session_;
    FiscalTableLists tables_;
    QLineEdit* edDescricao_;
    QRadioButton* rbICMS_;
    QComboBox* cbSTICMS_;
    QComboBox* cbSTISSQN_;
    QLineEdit* meValor_;
    QLineEdit* meItem_;
    std::unique_ptr<AdjustmentControls> adjustment_;
    std::unique_ptr<AdjustmentControls> soldItemAdjustment_;
};

}  // namespace toolkr
