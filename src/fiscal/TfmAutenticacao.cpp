/*
 * Window that prints an authentication through a worker bound to the session's link. Enviar starts
 * the worker and turns Sair into Cancelar. The worker's end is posted back to the window thread,
 * where ended() waits for the worker and restores the buttons. Sair cancels while the worker runs
 * and hides the window otherwise; closing during a run cancels and hides once the end arrives.
 * Each non-spontaneous show sets whether the front option is visible for the identified printer.
 */
#include "fiscal/TfmAutenticacao.h"

#include "fiscal/WindowParts.h"
#include "link/PrinterState.h"
#include "session/Session.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace toolkr {

namespace {

const QString kLeave = QStringLiteral(" Sair");
const QString kCancel = QStringLiteral("Cancelar");

}  // namespace

TfmAutenticacao::TfmAutenticacao(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), worker_(session.printer.link) {
    setObjectName(QStringLiteral("TfmAutenticacao"));
    setWindowTitle(QStringLiteral("Autenticação"));
    edTextoAut_ =
        namedText(this, "edTextoAut", static_cast<int>(CmdKR11::kAuthenticationTextLength),
                  QStringLiteral("Texto Autenticação"));
    rbAutentRight_ =
        namedRadio(this, "rbAutentRight", QStringLiteral("Lado Direito (preferencial)"));
    rbAutentLeft_ = namedRadio(this, "rbAutentLeft", QStringLiteral("Lado Esquerdo"));
    rbAutentFront_ = namedRadio(this, "rbAutentFront", QStringLiteral("Frontal (slip)"));
    rbAutentRight_->setChecked(true);
    btEnviar_ = namedButton(this, "btEnviar", QStringLiteral("&Enviar"));
    btSair_ = namedButton(this, "btSair", QStringLiteral("&Sair"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Texto:"), edTextoAut_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btEnviar_);
    buttons->addWidget(btSair_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(rbAutentRight_);
    layout->addWidget(rbAutentLeft_);
    layout->addWidget(rbAutentFront_);
    layout->addLayout(buttons);

    connect(btEnviar_, &QPushButton::clicked, this, &TfmAutenticacao::send);
    connect(btSair_, &QPushButton::clicked, this, &TfmAutenticacao::leaveOrCancel);
}

TfmAutenticacao::~TfmAutenticacao() = default;

void TfmAutenticacao::setPrinter(int model, int firmwareVersion) {
    // Front (slip) is offered on the KR-2400 from firmware 10300 and on the Orbe3, so a KR-2400 at
    // 10299 does not show it.
    const bool front = (model == ModelKR2400 && firmwareVersion >= 10300) || model == ModelOrbe3;
    rbAutentFront_->setVisible(front);
    // A hidden front choice cannot stay selected; the selection moves back to Right.
    if (!front && rbAutentFront_->isChecked()) {
        rbAutentRight_->setChecked(true);
    }
}

void TfmAutenticacao::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Program shows read the printer snapshot again, while window-system shows keep the current
    // choice.
    if (!event->spontaneous()) {
        const PrinterInfo printer = session_.printer.link.printer().snapshot();
        setPrinter(printer.model, printer.firmwareVersion);
    }
}

void TfmAutenticacao::send() {
    AuthenticationRequest request;
    request.text = edTextoAut_->text();
    // Right is taken when neither Left nor Front is checked.
    request.side = rbAutentLeft_->isChecked()    ? CmdKR11::AuthenticationSide::Left
                   : rbAutentFront_->isChecked() ? CmdKR11::AuthenticationSide::Front
                                                 : CmdKR11::AuthenticationSide::Right;
    QPointer<TfmAutenticacao> self(this);
    const bool started = worker_.start(request, [self](AuthenticationOutcome) {
        // The end reaches the window thread; a window gone meanwhile drops it.
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self) {
                    self->ended();
                }
            },
            Qt::QueuedConnection);
    });
    // When start reports false, the buttons keep their idle state.
    if (started) {
        btEnviar_->setEnabled(false);
        btSair_->setText(kCancel);
    }
}

void TfmAutenticacao::leaveOrCancel() {
    // While the worker runs, Sair acts as Cancelar and the window stays shown; ended() restores
    // the caption.
    if (worker_.running()) {
        worker_.cancel();
        return;
    }
    hide();
}

void TfmAutenticacao::ended() {
    // The worker is waited for before Enviar is enabled again, so the next start follows a
    // finished run.
    worker_.wait();
    btEnviar_->setEnabled(true);
    btSair_->setText(kLeave);
    // Only closeEvent sets this flag, so a Cancelar click alone leaves the window open.
    if (hideWhenEnded_) {
        hideWhenEnded_ = false;
        hide();
    }
}

// Closing while the worker waits acts as "Cancelar"; the window hides once it has ended.
void TfmAutenticacao::closeEvent(QCloseEvent* event) {
    if (worker_.running()) {
        worker_.cancel();
        hideWhenEnded_ = true;
        // The close is ignored, so the window stays up until ended() hides it.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace toolkr
