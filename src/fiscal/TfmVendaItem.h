#pragma once

#include "fiscal/ModelFeatures.h"
#include "session/FiscalTables.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfmVendaItem;
}

namespace toolkr {

class AdjustmentControls;
class Session;

// "Registro de Item em CF": sells items into the open coupon, with a discount or surcharge on
// the item, and gives a discount or surcharge to an item already sold (second tab).
class TfmVendaItem final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmVendaItem(Session& session, QWidget* parent = nullptr);
    ~TfmVendaItem() override;

    // The tax lists, the unit price mask and the default quantity decimals.
    void setTables(const FiscalTableLists& tables);
    // Which of the INMETRO legend, the calculation and the quantity decimals are offered.
    void setModelFeatures(const FiscalModelFeatures& features);

  private:
    void sell();
    void adjustSoldItem();
    void clearSale();
    void showTaxList();
    void updateQuantityMask();
    int quantityDecimals() const;

    Session& session_;
    std::unique_ptr<Ui::TfmVendaItem> ui_;
    std::unique_ptr<AdjustmentControls> itemAdjustment_;
    std::unique_ptr<AdjustmentControls> soldItemAdjustment_;
    FiscalTableLists tables_;
};

}  // namespace toolkr
