#pragma once

#include "fiscal/Adjustment.h"

#include <QString>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace toolkr {

// The discount/surcharge controls of a document window: the kind ("Nenhum", "Acréscimo",
// "Desconto"), the form ("Valor", "Porcentagem") and the amount field. With "Nenhum" the form
// and the amount are out of reach; the amount's mask follows the form.
class AdjustmentControls {
  public:
    struct Controls {
        QRadioButton* none;
        QRadioButton* surcharge;
        QRadioButton* discount;
        QRadioButton* byValue;
        QRadioButton* byPercentage;
        QWidget* form;  // hidden with "Nenhum"
        QLineEdit* amount;
    };

    AdjustmentControls(const Controls& controls, QString valueMask, bool digitEntry);

    Adjustment adjustment() const;
    // "Nenhum", "Valor" and zeros.
    void reset();

  private:
    void update();

    Controls c_;
    QString valueMask_;
};

}  // namespace toolkr
