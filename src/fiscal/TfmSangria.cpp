/*
 * Builds the cash withdrawal/supply window in code. A radio pair picks the kind, a masked field
 * takes the amount, and an optional memo, enabled only while its check box is ticked, adds free
 * text. send passes kind, amount digits and text to cashMovementStep on the session's printer link
 * and leaves every field as it is.
 */
#include "fiscal/TfmSangria.h"

#include "fiscal/DocumentSteps.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/PrinterText.h"
#include "fiscal/WindowParts.h"
#include "session/Session.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace toolkr {

TfmSangria::TfmSangria(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("TfmSangria"));
    setWindowTitle(QStringLiteral("Sangria/Suprimento"));
    rbSangria_ = namedRadio(this, "rbSangria", QStringLiteral("Sangria"));
    auto* rbSuprimento = namedRadio(this, "rbSuprimento", QStringLiteral("Suprimento"));
    rbSangria_->setChecked(true);
    // Item amount mask; digit entry is installed unless the ved option is set.
    meValor_ = namedDigits(this, "meValor", itemAmountMask(), !session_.options.ved);
    cbTexto_ = namedCheck(this, "cbTexto", QStringLiteral("Texto Livre"));
    memoTexto_ = namedMemo(this, "memoTexto");
    // The memo is capped at the same document text limit as the other free texts.
    limitMemo(memoTexto_, static_cast<int>(kDocumentTextLimit));
    auto* btLimpar = namedButton(this, "btLimpar", QStringLiteral("Limpar"));
    auto* btProceder = namedButton(this, "btProceder", QStringLiteral("Enviar"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));
    // Starts disabled to match the unticked check box; the toggled handler enables both together.
    memoTexto_->setEnabled(false);
    btLimpar->setEnabled(false);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(rbSangria_);
    kinds->addWidget(rbSuprimento);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Valor"), meValor_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btProceder);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(kinds);
    layout->addLayout(fields);
    layout->addWidget(cbTexto_);
    layout->addWidget(memoTexto_);
    layout->addWidget(btLimpar);
    layout->addLayout(buttons);

    connect(cbTexto_, &QCheckBox::toggled, this, [this, btLimpar](bool on) {
        memoTexto_->setEnabled(on);
        btLimpar->setEnabled(on);
    });
    connect(btLimpar, &QPushButton::clicked, memoTexto_, &QPlainTextEdit::clear);
    connect(btProceder, &QPushButton::clicked, this, &TfmSangria::send);
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

void TfmSangria::send() {
    // Text is only sent while the box is ticked, even if the memo still holds text from before it
    // was unticked.
    const QString text =
        cbTexto_->isChecked() ? linesWithCrLf(memoTexto_->toPlainText()) : QString();
    cashMovementStep(
        session_.printer.link,
        rbSangria_->isChecked() ? CmdKR11::CashMovement::Withdrawal : CmdKR11::CashMovement::Supply,
        fieldDigits(meValor_).toStdString(), text);
}

}  // namespace toolkr
