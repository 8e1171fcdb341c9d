/*
 * Cancellation form. The checked radio button picks a CancelTarget, and the item number and
 * quantity fields appear only for the choices that use them. The constructor wires every choice to
 * updateFields. setTables later swaps the quantity mask for the printer's decimal count. send
 * passes the target and the digits to cancelStep and hides the form unless the step reports
 * NotSent.
 */
#include "fiscal/TfmCancelamento.h"

#include "fiscal/CouponSteps.h"
#include "fiscal/DigitEntry.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "session/Session.h"
#include "ui_TfmCancelamento.h"

#include <QShowEvent>

namespace toolkr {

TfmCancelamento::TfmCancelamento(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmCancelamento>()) {
    ui_->setupUi(this);
    DigitEntry::install(ui_->meQtdeItem, !session_.options.ved);
    // Until setTables runs, the mask uses the decimals of a default-constructed FiscalTableLists.
    ui_->meQtdeItem->setInputMask(cancelQuantityMask(FiscalTableLists{}.quantityDecimals()));
    setFieldDigits(ui_->meQtdeItem, {});
    setFieldDigits(ui_->meItem, {});
    for (QRadioButton* choice : {ui_->rbItem, ui_->rbParcialItem, ui_->rbADItem, ui_->rbAcrescSubt,
                                 ui_->rbDescSubt, ui_->rbCF}) {
        connect(choice, &QRadioButton::toggled, this, &TfmCancelamento::updateFields);
    }
    // Run once directly so the fields match whatever choice the form file leaves checked.
    updateFields();
    connect(ui_->btProceder, &QPushButton::clicked, this, &TfmCancelamento::send);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmCancelamento::~TfmCancelamento() = default;

void TfmCancelamento::setTables(const FiscalTableLists& tables) {
    setMaskKeepingDigits(ui_->meQtdeItem, cancelQuantityMask(tables.quantityDecimals()));
}

void TfmCancelamento::showEvent(QShowEvent* event) {
    // Only a programmatic show resets the choice to rbItem; a spontaneous one keeps what the user
    // had. Checking rbItem fires toggled, which runs updateFields.
    if (!event->spontaneous()) {
        ui_->rbItem->setChecked(true);
    }
    QWidget::showEvent(event);
}

void TfmCancelamento::updateFields() {
    const bool item =
        ui_->rbItem->isChecked() || ui_->rbParcialItem->isChecked() || ui_->rbADItem->isChecked();
    ui_->lbItem->setVisible(item);
    ui_->meItem->setVisible(item);
    const bool part = ui_->rbParcialItem->isChecked();
    ui_->lbQtdeItem->setVisible(part);
    ui_->meQtdeItem->setVisible(part);
    // The quantity field is also disabled while hidden, so no other choice can edit it.
    ui_->meQtdeItem->setEnabled(part);
}

void TfmCancelamento::send() {
    // Stays Document when rbCF is the checked choice, or when none is.
    CancelTarget target = CancelTarget::Document;
    if (ui_->rbItem->isChecked()) {
        target = CancelTarget::Item;
    } else if (ui_->rbParcialItem->isChecked()) {
        target = CancelTarget::ItemPart;
    } else if (ui_->rbADItem->isChecked()) {
        target = CancelTarget::ItemAdjustment;
    } else if (ui_->rbAcrescSubt->isChecked()) {
        target = CancelTarget::SubtotalSurcharge;
    } else if (ui_->rbDescSubt->isChecked()) {
        target = CancelTarget::SubtotalDiscount;
    }
    const StepResult result =
        cancelStep(session_.printer.link, target, typedDigits(ui_->meItem).toStdString(),
                   fieldDigits(ui_->meQtdeItem).toStdString());
    // NotSent keeps the form open with its input; any other result hides it.
    if (result != StepResult::NotSent) {
        hide();
    }
}

}  // namespace toolkr
