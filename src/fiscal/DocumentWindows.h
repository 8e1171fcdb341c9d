#pragma once

#include <memory>

namespace toolkr {

class Session;
class TfmCCD;
class TfmAberturaCFBP;
class TfmAutenticacao;
class TfmCNFNV;
class TfmFiscal;
class TfmRG;
class TfmRegistroItemCFBP;
class TfmSangria;

// The non-fiscal document and ticket coupon windows the fiscal window opens: each placed beside it
// and modal over it, fed with the printer's tables and the model's features when the fiscal window
// loads them, and the card receipt window with the consumer named at a coupon's opening.
class DocumentWindows {
  public:
    DocumentWindows(Session& session, TfmFiscal& fiscal);
    ~DocumentWindows();
    DocumentWindows(const DocumentWindows&) = delete;
    DocumentWindows& operator=(const DocumentWindows&) = delete;

    TfmCNFNV& nonFiscalItem() { return *nonFiscalItem_; }
    TfmCCD& cardReceipt() { return *cardReceipt_; }
    TfmRG& managementReport() { return *managementReport_; }
    TfmSangria& cash() { return *cash_; }
    TfmAberturaCFBP& ticketOpening() { return *ticketOpening_; }
    TfmRegistroItemCFBP& ticketItem() { return *ticketItem_; }
    TfmAutenticacao& authentication() { return *authentication_; }

  private:
    std::unique_ptr<TfmCNFNV> nonFiscalItem_;
    std::unique_ptr<TfmCCD> cardReceipt_;
    std::unique_ptr<TfmRG> managementReport_;
    std::unique_ptr<TfmSangria> cash_;
    std::unique_ptr<TfmAberturaCFBP> ticketOpening_;
    std::unique_ptr<TfmRegistroItemCFBP> ticketItem_;
    std::unique_ptr<TfmAutenticacao> authentication_;
};

}  // namespace toolkr
