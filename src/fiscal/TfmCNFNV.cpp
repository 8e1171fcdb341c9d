/*
 * Builds the window that registers an amount in one of the printer's non-fiscal totalizers. A
 * combo is filled from the totalizers table, next to an amount field and a discount/surcharge
 * group whose radios, panel and field are handed to AdjustmentControls, which turns them into the
 * adjustment sent with the amount. Send maps the combo's index to its code through chosenCode and
 * calls nonFiscalItemStep directly on the printer link. Clear empties only the amount and the
 * selection, leaving the adjustment as it was.
 */
#include "fiscal/TfmCNFNV.h"

#include "fiscal/AdjustmentControls.h"
#include "fiscal/CodedListBox.h"
#include "fiscal/DocumentSteps.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/WindowParts.h"
#include "platform/Messages.h"
#include "session/Session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace toolkr {

TfmCNFNV::TfmCNFNV(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("TfmCNFNV"));
    setWindowTitle(QStringLiteral("Registro em Totalizador Não Fiscal"));
    const bool digitEntry = !session_.options.ved;

    cbCNFNV_ = namedList(this, "cbCNFNV", 16);
    meValor_ = namedDigits(this, "meValor", itemAmountMask(), digitEntry);

    auto* kind = new QGroupBox(QStringLiteral("Desconto/Acréscimo"), this);
    auto* rbNenhum = namedRadio(kind, "rbNenhum", QStringLiteral("Nenhum"));
    auto* rbAcrescimo = namedRadio(kind, "rbAcrescimo", QStringLiteral("Acréscimo"));
    auto* rbDesconto = namedRadio(kind, "rbDesconto", QStringLiteral("Desconto"));
    auto* form = new QWidget(kind);
    form->setObjectName(QStringLiteral("pnAcresDesc"));
    auto* rbValor = namedRadio(form, "rbValor", QStringLiteral("Valor"));
    auto* rbPorcentagem = namedRadio(form, "rbPorcentagem", QStringLiteral("Porcentagem"));
    auto* meAcresDesc = namedDigits(kind, "meAcresDesc", itemAmountMask(), digitEntry);
    auto* formLayout = new QHBoxLayout(form);
    formLayout->addWidget(rbValor);
    formLayout->addWidget(rbPorcentagem);
    auto* kindLayout = new QVBoxLayout(kind);
    // The casts give the initializer list a single element type, QWidget*.
    for (QWidget* widget :
         {static_cast<QWidget*>(rbNenhum), static_cast<QWidget*>(rbAcrescimo),
          static_cast<QWidget*>(rbDesconto), form, static_cast<QWidget*>(meAcresDesc)}) {
        kindLayout->addWidget(widget);
    }
    // AdjustmentControls takes over the group's controls, and the amount mask and entry mode are
    // the same as the item amount's.
    adjustment_ = std::make_unique<AdjustmentControls>(
        AdjustmentControls::Controls{rbNenhum, rbAcrescimo, rbDesconto, rbValor, rbPorcentagem,
                                     form, meAcresDesc},
        itemAmountMask(), digitEntry);

    auto* btProceder = namedButton(this, "btProceder", QStringLiteral("Enviar"));
    auto* btLimpar = namedButton(this, "btLimpar", QStringLiteral("Limpar"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Tipo"), cbCNFNV_);
    fields->addRow(QStringLiteral("Valor"), meValor_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btProceder);
    buttons->addWidget(btLimpar);
    buttons->addWidget(btSair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(kind);
    layout->addLayout(buttons);

    connect(btProceder, &QPushButton::clicked, this, &TfmCNFNV::send);
    connect(btLimpar, &QPushButton::clicked, this, &TfmCNFNV::clear);
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

// Defined here, where AdjustmentControls is a complete type, so the unique_ptr can delete it.
TfmCNFNV::~TfmCNFNV() = default;

void TfmCNFNV::setTables(const FiscalTableLists& tables) {
    // Kept so chosenCode can map the combo's index back into the same list.
    tables_ = tables;
    fillList(cbCNFNV_, tables_.totalizers);
}

void TfmCNFNV::send() {
    Link& link = session_.printer.link;
    // Without a chosen totalizer nothing is sent.
    const auto code = chosenCode(link.messages(), tables_.totalizers, cbCNFNV_->currentIndex());
    if (!code) {
        return;
    }
    nonFiscalItemStep(link, *code, fieldDigits(meValor_).toStdString(), adjustment_->adjustment());
}

void TfmCNFNV::clear() {
    // An index of -1 leaves no totalizer chosen, so a new one has to be picked before the next
    // Send.
    setFieldDigits(meValor_, {});
    cbCNFNV_->setCurrentIndex(-1);
}

}  // namespace toolkr
