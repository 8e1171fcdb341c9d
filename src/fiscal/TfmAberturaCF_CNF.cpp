/*
 * Window for opening a CF or CNF, built from a Designer form. Enviar collects the consumer fields
 * when their box is checked and opens the coupon through openCouponStep in the mode set from
 * outside. On acceptance it records the COO and hides the window. A non-spontaneous hide with the
 * box checked passes the fields to the listener.
 */
#include "fiscal/TfmAberturaCF_CNF.h"

#include "session/Session.h"
#include "ui_TfmAberturaCF_CNF.h"

#include <QHideEvent>

namespace toolkr {

TfmAberturaCF_CNF::TfmAberturaCF_CNF(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmAberturaCF_CNF>()) {
    ui_->setupUi(this);
    connect(ui_->btEnviar, &QPushButton::clicked, this, &TfmAberturaCF_CNF::send);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

// Defined here, where Ui::TfmAberturaCF_CNF is a complete type, because unique_ptr must see the
// full type to delete it.
TfmAberturaCF_CNF::~TfmAberturaCF_CNF() = default;

void TfmAberturaCF_CNF::setConsumerDataListener(
    std::function<void(const ConsumerFields&)> listener) {
    consumerListener_ = std::move(listener);
}

void TfmAberturaCF_CNF::send() {
    std::optional<ConsumerFields> consumer;
    if (ui_->cbDadosConsumidor->isChecked()) {
        consumer =
            ConsumerFields{ui_->edCPF_CNPJ->text(), ui_->edNome->text(), ui_->edEndereco->text()};
    }
    std::string coo;
    // mode_ stays FiscalCoupon until setMode changes it; if the step is not accepted, the window
    // stays open.
    if (openCouponStep(session_.printer.link, mode_, consumer, coo) != StepResult::Accepted) {
        return;
    }
    if (!coo.empty()) {
        session_.printer.setLastCoo(coo);
    }
    hide();
}

void TfmAberturaCF_CNF::hideEvent(QHideEvent* event) {
    if (!event->spontaneous() && ui_->cbDadosConsumidor->isChecked() && consumerListener_) {
        // The fields are read again when the window hides, so the listener gets what the entries
        // hold at that moment.
        consumerListener_({ui_->edCPF_CNPJ->text(), ui_->edNome->text(), ui_->edEndereco->text()});
    }
    QWidget::hideEvent(event);
}

}  // namespace toolkr
