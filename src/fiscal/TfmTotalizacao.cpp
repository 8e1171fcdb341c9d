/*
 * Totalizes the open document with an optional discount or surcharge from the form's controls,
 * which AdjustmentControls drives using the document amount mask.
 */
#include "fiscal/TfmTotalizacao.h"

#include "fiscal/AdjustmentControls.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/FiscalMasks.h"
#include "link/CmdKR11.h"
#include "session/Session.h"
#include "ui_TfmTotalizacao.h"

namespace toolkr {

TfmTotalizacao::TfmTotalizacao(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmTotalizacao>()) {
    ui_->setupUi(this);
    adjustment_ = std::make_unique<AdjustmentControls>(
        AdjustmentControls::Controls{ui_->rbNenhum, ui_->rbAcrescimo, ui_->rbDesconto, ui_->rbValor,
                                     ui_->rbPorcentagem, ui_->pnAcresDesc, ui_->meAcresDesc},
        documentAmountMask(), !session_.options.ved);
    connect(ui_->btProceder, &QPushButton::clicked, this, &TfmTotalizacao::send);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmTotalizacao::~TfmTotalizacao() = default;

void TfmTotalizacao::setSubtotalListener(std::function<void(const QString&)> listener) {
    subtotalListener_ = std::move(listener);
}

void TfmTotalizacao::send() {
    std::string subtotal;
    const StepResult result =
        totalizeStep(session_.printer.link, adjustment_->adjustment(), subtotal);
    // When nothing was sent the window stays open for another try; any sent result beeps and
    // closes it.
    if (result == StepResult::NotSent) {
        return;
    }
    // The subtotal only reaches the listener after an accepted reply with digits, and only if
    // setSubtotalListener was called.
    if (result == StepResult::Accepted && !subtotal.empty() && subtotalListener_) {
        subtotalListener_(QString::fromStdString(subtotal));
    }
    CmdKR11::Beep(session_.printer.link);
    hide();
}

}  // namespace toolkr
