/*
 * Keeps a document window's adjustment radio buttons, form panel and amount field consistent and
 * reads them back as an Adjustment.
 */
#include "fiscal/AdjustmentControls.h"

#include "fiscal/DigitEntry.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"

#include <QLineEdit>
#include <QRadioButton>

namespace toolkr {

AdjustmentControls::AdjustmentControls(const Controls& controls, QString valueMask, bool digitEntry)
    : c_(controls), valueMask_(std::move(valueMask)) {
    DigitEntry::install(c_.amount, digitEntry);
    c_.amount->setInputMask(valueMask_);
    setFieldDigits(c_.amount, {});
    for (QRadioButton* button : {c_.none, c_.surcharge, c_.discount, c_.byValue, c_.byPercentage}) {
        // Only the button turning on calls update, so a switch between two buttons runs it once,
        // not once for each toggle.
        QObject::connect(button, &QRadioButton::toggled, c_.amount, [this](bool on) {
            if (on) {
                update();
            }
        });
    }
    update();
}

void AdjustmentControls::update() {
    const bool chosen = !c_.none->isChecked();
    c_.form->setVisible(chosen);
    c_.amount->setEnabled(chosen);
    const QString mask = c_.byPercentage->isChecked() ? percentageMask() : valueMask_;
    // The amount is cleared only when the mask really changes, e.g. from value to percentage;
    // re-choosing the same form keeps what was typed.
    if (c_.amount->inputMask() != mask) {
        c_.amount->setInputMask(mask);
        setFieldDigits(c_.amount, {});
    }
}

Adjustment AdjustmentControls::adjustment() const {
    Adjustment adjustment;
    if (c_.surcharge->isChecked()) {
        adjustment.kind = AdjustmentKind::Surcharge;
    } else if (c_.discount->isChecked()) {
        adjustment.kind = AdjustmentKind::Discount;
    } else {
        // With "Nenhum" the result keeps its defaults: kind None, not a percentage, empty digits.
        return adjustment;  // the amount is not read
    }
    adjustment.percentage = c_.byPercentage->isChecked();
    adjustment.digits = fieldDigits(c_.amount).toStdString();
    return adjustment;
}

// update() runs before clearing because it only clears on a mask change; the final clear empties
// the field even when the value mask was already set.
void AdjustmentControls::reset() {
    c_.none->setChecked(true);
    c_.byValue->setChecked(true);
    update();
    setFieldDigits(c_.amount, {});
}

}  // namespace toolkr
