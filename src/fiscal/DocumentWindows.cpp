/*
 * Builds the seven document windows for a session and ties each one to the fiscal window. Each
 * window is attached to the fiscal window as owner and opened from one of its buttons. The tables,
 * model features and consumer data that the fiscal window publishes are forwarded to the windows
 * that use them. The passenger given at ticket opening is passed on to the card receipt window.
 */
#include "fiscal/DocumentWindows.h"

#include "fiscal/TfmAberturaCFBP.h"
#include "fiscal/TfmAutenticacao.h"
#include "fiscal/TfmCCD.h"
#include "fiscal/TfmCNFNV.h"
#include "fiscal/TfmFiscal.h"
#include "fiscal/TfmRG.h"
#include "fiscal/TfmRegistroItemCFBP.h"
#include "fiscal/TfmSangria.h"
#include "ui/WindowOwner.h"

namespace toolkr {

namespace {

// This offset is passed to WindowOwner::attach for every window.
const QPoint kBesideFiscalWindow(10, 0);

void bringUp(QWidget& window) {
    window.show();
    // Activating after showing also brings an already visible window back to the front.
    window.activateWindow();
}

}  // namespace

DocumentWindows::DocumentWindows(Session& session, TfmFiscal& fiscal)
    : nonFiscalItem_(std::make_unique<TfmCNFNV>(session)),
      cardReceipt_(std::make_unique<TfmCCD>(session)),
      managementReport_(std::make_unique<TfmRG>(session)),
      cash_(std::make_unique<TfmSangria>(session)),
      ticketOpening_(std::make_unique<TfmAberturaCFBP>(session)),
      ticketItem_(std::make_unique<TfmRegistroItemCFBP>(session)),
      authentication_(std::make_unique<TfmAutenticacao>(session)) {
    // Each window is paired with the button that opens it, so one loop can do both the attaching
    // and the opener.
    const std::pair<QWidget*, FiscalWindowButton> windows[] = {
        {nonFiscalItem_.get(), FiscalWindowButton::RegistroCNF},
        {cardReceipt_.get(), FiscalWindowButton::CCD},
        {managementReport_.get(), FiscalWindowButton::RG},
        {cash_.get(), FiscalWindowButton::Sangria},
        {ticketOpening_.get(), FiscalWindowButton::AbreCFBP},
        {ticketItem_.get(), FiscalWindowButton::RegistroCFBP},
        {authentication_.get(), FiscalWindowButton::Autenticacao}};
    for (const auto& [window, button] : windows) {
        WindowOwner::attach(window, &fiscal, kBesideFiscalWindow);
        // The captured pointer belongs to a unique_ptr of this object, so the opener stays valid
        // only while DocumentWindows lives.
        fiscal.setWindowOpener(button, [window = window] { bringUp(*window); });
    }
    // Only the four windows that list tables receive them.
    fiscal.addTablesListener([this](const FiscalTableLists& lists) {
        nonFiscalItem_->setTables(lists);
        cardReceipt_->setTables(lists);
        managementReport_->setTables(lists);
        ticketItem_->setTables(lists);
    });
    fiscal.addModelFeaturesListener([this](const FiscalModelFeatures& features) {
        cardReceipt_->setModelFeatures(features);
        managementReport_->setModelFeatures(features);
    });
    fiscal.addConsumerDataListener(
        [this](const ConsumerFields& consumer) { cardReceipt_->setConsumer(consumer); });
    // The name and address typed at ticket opening fill the card receipt's consumer.
    ticketOpening_->setPassengerListener([this](const QString& name, const QString& address) {
        cardReceipt_->setNameAndAddress(name, address);
    });
}

// Defined here, where the window types are complete, so that the unique_ptrs can delete them.
DocumentWindows::~DocumentWindows() = default;

}  // namespace toolkr
