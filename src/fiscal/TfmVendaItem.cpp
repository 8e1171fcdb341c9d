/*
 * Builds the item sale window and sends its sales on the session's printer link. The constructor
 * fills the tax lists, puts masks on the digit fields and makes two AdjustmentControls: one for
 * the item being sold, one for an item already sold. It then wires the buttons to sell,
 * adjustSoldItem and clearSale. tables_ feeds the tax codes and both masks; setTables and
 * setModelFeatures refresh them later. The quantity mask follows quantityDecimals, and
 * updateQuantityMask reapplies it whenever the decimals radio, the typed digit or the tables
 * change.
 */
#include "fiscal/TfmVendaItem.h"

#include "fiscal/AdjustmentControls.h"
#include "fiscal/CodedListBox.h"
#include "fiscal/CouponSteps.h"
#include "fiscal/DigitEntry.h"
#include "fiscal/FiscalMasks.h"
#include "fiscal/ItemCommands.h"
#include "fiscal/MaskedDigits.h"
#include "session/Session.h"
#include "ui_TfmVendaItem.h"

namespace toolkr {

TfmVendaItem::TfmVendaItem(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), ui_(std::make_unique<Ui::TfmVendaItem>()) {
    ui_->setupUi(this);
    // Every digit field, the adjustment amounts included, gets the same entry mode; it is off when
    // the session's ved option is set.
    const bool digitEntry = !session_.options.ved;

    // Only the ICMS list starts visible; showTaxList swaps the two lists when rbICMS toggles.
    ui_->cbSTISSQN->hide();
    // tables_ still holds its defaults here, so setTables refills both lists once real tables
    // arrive.
    fillList(ui_->cbSTICMS, tables_.icms, 0);
    fillList(ui_->cbSTISSQN, tables_.iss, 0);
    connect(ui_->rbICMS, &QRadioButton::toggled, this, &TfmVendaItem::showTaxList);

    // The one-line description takes fewer characters, so the limit follows the radio.
    connect(ui_->rbDesc1L, &QRadioButton::toggled, this, [this](bool oneLine) {
        ui_->edDescricao->setMaxLength(static_cast<int>(oneLine ? CmdKR11::kOneLineDescriptionLength
                                                                : CmdKR11::kFullDescriptionLength));
    });

    DigitEntry::install(ui_->meValor, digitEntry);
    DigitEntry::install(ui_->meQuantidade, digitEntry);
    // The mask goes on before the field is emptied, so the empty field shows the new layout.
    ui_->meValor->setInputMask(unitPriceMask(tables_.priceDecimals()));
    setFieldDigits(ui_->meValor, {});
    ui_->meQuantidade->setInputMask(itemQuantityMask(tables_.quantityDecimals()));
    setFieldDigits(ui_->meQuantidade, {});
    ui_->cbUnidade->lineEdit()->setMaxLength(3);
    ui_->cbUnidade->setCurrentIndex(0);

    // The item's adjustment goes into the SaleRequest. The second instance, on the second tab,
    // feeds adjustSoldItemStep. Both use the same amount mask.
    itemAdjustment_ = std::make_unique<AdjustmentControls>(
        AdjustmentControls::Controls{ui_->rbNenhum, ui_->rbAcrescimo, ui_->rbDesconto, ui_->rbValor,
                                     ui_->rbPorcentagem, ui_->pnAcresDesc, ui_->meAcresDesc},
        itemAmountMask(), digitEntry);
    soldItemAdjustment_ = std::make_unique<AdjustmentControls>(
        AdjustmentControls::Controls{ui_->rbNenhum2, ui_->rbAcrescimo2, ui_->rbDesconto2,
                                     ui_->rbValor2, ui_->rbPorcentagem2, ui_->pnAcresDesc2,
                                     ui_->meAcresDesc2},
        itemAmountMask(), digitEntry);
    setFieldDigits(ui_->meItem, {});

    // Quantity decimals of the next item: the printer's default, or the digit typed.
    connect(ui_->rbQtdeProgramavel, &QRadioButton::toggled, this, [this](bool programmed) {
        // With the printer's default, the typed digit is disabled and reset to the table's
        // decimals, so the field never shows a stale value.
        ui_->meQtdeProxItem->setEnabled(programmed);
        if (!programmed) {
            ui_->meQtdeProxItem->setText(QString::number(tables_.quantityDecimals()));
        }
        updateQuantityMask();
    });
    connect(ui_->meQtdeProxItem, &QLineEdit::textChanged, this, &TfmVendaItem::updateQuantityMask);
    // This is set after the textChanged connection, so a change here also applies the first
    // quantity mask.
    ui_->meQtdeProxItem->setText(QString::number(tables_.quantityDecimals()));

    // Until the owner passes a model's features, the window offers those of ModelNone with the
    // session's vi option.
    setModelFeatures(fiscalModelFeatures(ModelNone, 0, session_.options.vi));

    connect(ui_->btVenderItem, &QPushButton::clicked, this, &TfmVendaItem::sell);
    connect(ui_->btEnviarAcreDescItem, &QPushButton::clicked, this, &TfmVendaItem::adjustSoldItem);
    connect(ui_->btLimparVenda, &QPushButton::clicked, this, &TfmVendaItem::clearSale);
    connect(ui_->btSair, &QPushButton::clicked, this, &QWidget::hide);
}

TfmVendaItem::~TfmVendaItem() = default;

void TfmVendaItem::setTables(const FiscalTableLists& tables) {
    tables_ = tables;
    fillList(ui_->cbSTICMS, tables_.icms, 0);
    fillList(ui_->cbSTISSQN, tables_.iss, 0);
    // The price keeps its typed digits under the new decimals.
    setMaskKeepingDigits(ui_->meValor, unitPriceMask(tables_.priceDecimals()));
    // A digit the user programmed is kept; only the default is replaced by the new table's value.
    if (ui_->rbQtdeDefault->isChecked()) {
        ui_->meQtdeProxItem->setText(QString::number(tables_.quantityDecimals()));
    }
    updateQuantityMask();
}

void TfmVendaItem::setModelFeatures(const FiscalModelFeatures& features) {
    const bool extras = features.itemLegendAndDecimals;
    ui_->cbLegendaINMETRO->setVisible(extras);
    ui_->PanelDecimaisQtde->setVisible(extras);
    ui_->lbDecimaisQtde->setVisible(extras);
    ui_->PanelCalculo->setVisible(features.itemCalculation);
    ui_->lbCalculo->setVisible(features.itemCalculation);
    // What cannot be seen is not sent.
    if (!extras) {
        ui_->cbLegendaINMETRO->setChecked(false);
        ui_->rbQtdeDefault->setChecked(true);
    }
    if (!features.itemCalculation) {
        ui_->rbCalculoDefault->setChecked(true);
    }
}

void TfmVendaItem::showTaxList() {
    const bool icms = ui_->rbICMS->isChecked();
    ui_->cbSTICMS->setVisible(icms);
    ui_->cbSTISSQN->setVisible(!icms);
}

// A typed digit from 2 to 5 wins; anything else falls back to the table. For example, a typed 3
// gives 3, while a typed 7 or an empty field gives the table's decimals.
int TfmVendaItem::quantityDecimals() const {
    if (ui_->rbQtdeProgramavel->isChecked()) {
        const QString digit = typedDigits(ui_->meQtdeProxItem);
        const int typed = digit.isEmpty() ? 0 : digit.toInt();
        if (typed >= 2 && typed <= 5) {
            return typed;
        }
    }
    return tables_.quantityDecimals();
}

void TfmVendaItem::updateQuantityMask() {
    setMaskKeepingDigits(ui_->meQuantidade, itemQuantityMask(quantityDecimals()));
}

void TfmVendaItem::sell() {
    const bool icms = ui_->rbICMS->isChecked();
    const auto taxCode =
        chosenCode(session_.messages, icms ? tables_.icms : tables_.iss,
                   icms ? ui_->cbSTICMS->currentIndex() : ui_->cbSTISSQN->currentIndex());
    // When chosenCode yields no code, nothing is sent.
    if (!taxCode) {
        return;
    }
    SaleRequest sale;
    sale.taxCode = *taxCode;
    sale.quantity = fieldDigits(ui_->meQuantidade).toStdString();
    sale.unitPrice = fieldDigits(ui_->meValor).toStdString();
    sale.adjustment = itemAdjustment_->adjustment();
    sale.oneLineDescription = ui_->rbDesc1L->isChecked();
    sale.code = ui_->edCodigo->text();
    sale.unit = ui_->cbUnidade->currentText();
    sale.description = ui_->edDescricao->text();
    sale.inmetroLegend = ui_->cbLegendaINMETRO->isChecked();
    // With neither radio checked, the SaleRequest keeps its own default calculation.
    if (ui_->rbArredondamento->isChecked()) {
        sale.calculation = 'A';
    } else if (ui_->rbTruncamento->isChecked()) {
        sale.calculation = 'T';
    }
    if (ui_->rbQtdeProgramavel->isChecked()) {
        const QString digit = typedDigits(ui_->meQtdeProxItem);
        // The first typed character is sent as typed, or '0' when the field is empty. The 2 to 5
        // range of quantityDecimals only shapes the mask.
        sale.nextQuantityDecimals = digit.isEmpty() ? '0' : digit[0].toLatin1();
    }
    sellItemStep(session_.printer.link, sale);
}

void TfmVendaItem::adjustSoldItem() {
    // The item number is sent as typed, with the second tab's adjustment.
    adjustSoldItemStep(session_.printer.link, typedDigits(ui_->meItem).toStdString(),
                       soldItemAdjustment_->adjustment());
}

// Clears only the item's own fields. The tax choice, unit, description length and the sold-item
// tab are kept for the next sale.
void TfmVendaItem::clearSale() {
    ui_->edCodigo->clear();
    ui_->edDescricao->clear();
    setFieldDigits(ui_->meValor, {});
    setFieldDigits(ui_->meQuantidade, {});
    itemAdjustment_->reset();
}

}  // namespace toolkr
