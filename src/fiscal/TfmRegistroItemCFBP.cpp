/*
 * Builds the ticket item window in code: a sale tab and a tab that adjusts an already sold item,
 * each with its own discount/surcharge box from adjustmentBox. Selling takes the tax entry from
 * the ICMS or ISS list, whichever the radio button shows. It passes that entry, the price digits,
 * the sale adjustment and the description to sellTicketStep. The sold-item tab sends the typed
 * item number and its own adjustment to adjustSoldItemStep. setTables refills both tax lists and
 * reapplies the price mask for the table's price decimals, keeping digits already typed.
 */
#include "fiscal/TfmRegistroItemCFBP.h"

#include "fiscal/AdjustmentControls.h"
#include "fiscal/CodedListBox.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/MaskedDigits.h"
#include "fiscal/TicketSteps.h"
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace toolkr {

namespace {

// The discount/surcharge controls with `suffix` on their names ("" or "2"), in a box.
std::unique_ptr<AdjustmentControls> adjustmentBox(QWidget* parent, const QString& suffix,
                                                  bool digitEntry, QVBoxLayout* into) {
    // Appends the suffix so the second tab's controls get their own names, e.g. rbNenhum and
    // rbNenhum2.
    const auto name = [&](const char* base) { return (QString::fromLatin1(base) + suffix); };
    auto* box = new QGroupBox(QStringLiteral("Desconto/Acréscimo"), parent);
    const auto radio = [&](QWidget* owner, const char* base, const char* text) {
        auto* button = new QRadioButton(QString::fromUtf8(text), owner);
        button->setObjectName(name(base));
        return button;
    };
    auto* none = radio(box, "rbNenhum", "Nenhum");
    auto* surcharge = radio(box, "rbAcrescimo", "Acréscimo");
    auto* discount = radio(box, "rbDesconto", "Desconto");
    // The value/percentage radio buttons have their own parent widget, so they form a separate
    // exclusive group from Nenhum/Acréscimo/Desconto. The widget is then handed to
    // AdjustmentControls as a unit.
    auto* form = new QWidget(box);
    form->setObjectName(name("pnAcresDesc"));
    auto* byValue = radio(form, "rbValor", "Valor");
    auto* byPercentage = radio(form, "rbPorcentagem", "Porcentagem");
    auto* amount = new QLineEdit(box);
    amount->setObjectName(name("meAcresDesc"));
    auto* formLayout = new QHBoxLayout(form);
    formLayout->addWidget(byValue);
    formLayout->addWidget(byPercentage);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{none, surcharge, discount, form, amount}) {
        layout->addWidget(widget);
    }
    into->addWidget(box);
    // Both tabs' boxes use the item amount mask.
    return std::make_unique<AdjustmentControls>(
        AdjustmentControls::Controls{none, surcharge, discount, byValue, byPercentage, form,
                                     amount},
        itemAmountMask(), digitEntry);
}

}  // namespace

TfmRegistroItemCFBP::TfmRegistroItemCFBP(Session& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("TfmRegistroItemCFBP"));
    setWindowTitle(QStringLiteral("Registro de Item em CFBP"));
    // Digit entry is installed unless the session's ved option is set.
    const bool digitEntry = !session_.options.ved;
    auto* tabs = new QTabWidget(this);

    auto* sale = new QWidget(tabs);
    edDescricao_ = namedText(sale, "edDescricao", CmdKR11::kTicketDescriptionLength);
    rbICMS_ = namedRadio(sale, "rbICMS", QStringLiteral("ICMS"));
    auto* rbVinc = namedRadio(sale, "rbVinc", QStringLiteral("ISSQN"));
    // ICMS starts chosen, so the ISS list starts hidden to match; the toggled handler keeps
    // exactly one of the two visible after that.
    rbICMS_->setChecked(true);
    cbSTICMS_ = namedList(sale, "cbSTICMS");
    cbSTISSQN_ = namedList(sale, "cbSTISSQN");
    cbSTISSQN_->hide();
    // Until setTables runs, tables_ holds its default value, so these lists and the price mask
    // come from that; setTables later refills them.
    fillList(cbSTICMS_, tables_.icms, 0);
    fillList(cbSTISSQN_, tables_.iss, 0);
    meValor_ = namedDigits(sale, "meValor", unitPriceMask(tables_.priceDecimals()), digitEntry);
    auto* btVenderItem = namedButton(sale, "btVenderItem", QStringLiteral("Enviar"));
    auto* btLimparVenda = namedButton(sale, "btLimparVenda", QStringLiteral("Limpar"));
    auto* saleLayout = new QVBoxLayout(sale);
    auto* saleFields = new QFormLayout;
    saleFields->addRow(QStringLiteral("Descrição:"), edDescricao_);
    auto* taxKinds = new QHBoxLayout;
    taxKinds->addWidget(rbICMS_);
    taxKinds->addWidget(rbVinc);
    saleFields->addRow(taxKinds);
    saleFields->addRow(QStringLiteral("Situação tributária:"), cbSTICMS_);
    saleFields->addRow(QString(), cbSTISSQN_);
    saleFields->addRow(QStringLiteral("Valor:"), meValor_);
    saleLayout->addLayout(saleFields);
    // The sale tab's box takes the unsuffixed names.
    adjustment_ = adjustmentBox(sale, {}, digitEntry, saleLayout);
    auto* saleButtons = new QHBoxLayout;
    saleButtons->addWidget(btVenderItem);
    saleButtons->addWidget(btLimparVenda);
    saleLayout->addLayout(saleButtons);

    auto* sold = new QWidget(tabs);
    // Three digit positions, with blanks shown as underscores; the item number is read with
    // typedDigits.
    meItem_ = namedDigits(sold, "meItem", QStringLiteral("999;_"), digitEntry);
    auto* btEnviarAcreDescItem =
        namedButton(sold, "btEnviarAcreDescItem", QStringLiteral("Enviar"));
    auto* soldLayout = new QVBoxLayout(sold);
    auto* soldFields = new QFormLayout;
    soldFields->addRow(QStringLiteral("Item:"), meItem_);
    soldLayout->addLayout(soldFields);
    // Suffix "2" keeps these names apart from the sale tab's.
    soldItemAdjustment_ = adjustmentBox(sold, QStringLiteral("2"), digitEntry, soldLayout);
    soldLayout->addWidget(btEnviarAcreDescItem);

    tabs->addTab(sale, QStringLiteral("Venda"));
    tabs->addTab(sold, QStringLiteral("Desconto/Acréscimo em item"));
    auto* btSair = namedButton(this, "btSair", QStringLiteral("Sair"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(btSair);

    connect(rbICMS_, &QRadioButton::toggled, this, [this](bool icms) {
        cbSTICMS_->setVisible(icms);
        cbSTISSQN_->setVisible(!icms);
    });
    connect(btVenderItem, &QPushButton::clicked, this, &TfmRegistroItemCFBP::sell);
    connect(btLimparVenda, &QPushButton::clicked, this, &TfmRegistroItemCFBP::clearSale);
    connect(btEnviarAcreDescItem, &QPushButton::clicked, this,
            &TfmRegistroItemCFBP::adjustSoldItem);
    connect(btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmRegistroItemCFBP::~TfmRegistroItemCFBP() = default;

void TfmRegistroItemCFBP::setTables(const FiscalTableLists& tables) {
    tables_ = tables;
    fillList(cbSTICMS_, tables_.icms, 0);
    fillList(cbSTISSQN_, tables_.iss, 0);
    setMaskKeepingDigits(meValor_, unitPriceMask(tables_.priceDecimals()));
}

void TfmRegistroItemCFBP::sell() {
    Link& link = session_.printer.link;
    // The radio button picks both the table and the list whose index is read, so index and table
    // always belong together.
    const bool icms = rbICMS_->isChecked();
    const auto tax = chosenCode(link.messages(), icms ? tables_.icms : tables_.iss,
                                (icms ? cbSTICMS_ : cbSTISSQN_)->currentIndex());
    if (!tax) {
        return;
    }
    // The fields are not cleared after selling; clearSale does that on request.
    sellTicketStep(link, *tax, fieldDigits(meValor_).toStdString(), adjustment_->adjustment(),
                   edDescricao_->text());
}

// Leaves the tax choice and the sold-item tab as they are.
void TfmRegistroItemCFBP::clearSale() {
    edDescricao_->clear();
    setFieldDigits(meValor_, {});
    adjustment_->reset();
}

void TfmRegistroItemCFBP::adjustSoldItem() {
    // The item number goes as typed; the adjustment comes from the second tab's box, not the sale
    // tab's.
    adjustSoldItemStep(session_.printer.link, typedDigits(meItem_).toStdString(),
                       soldItemAdjustment_->adjustment());
}

}  // namespace toolkr
