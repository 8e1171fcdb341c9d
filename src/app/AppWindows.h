#pragma once

#include "app/TfmMain.h"
#include "fiscal/TfmFiscal.h"
#include "reports/TfmRelatorios.h"

#include <memory>
#include <utility>

namespace toolkr {

class DocumentWindows;
class MacroControls;
class Session;
class TfmPrgLote;
class TfmProgramacao;
class TfmFiltrosMFD;
class TfmFitaDetalhe;
class TfmLMF;
class TfmCadastroMFD;
class TfmGravaUSR;
class TfmIntervencao;
class TfmStatus;
class TfmVisualizacao;
class TfmAutenticacaoDigital;
class TfmSensores;
class TfmBarcode;
class TfmCheques;

// Buttons whose windows are not built yet stay without a handler (and do nothing) until their
// window plugs in here. Every main window button has its window; the list stays for the wiring
// test.
inline constexpr MainWindowButton kMainButtonsWithoutWindow[] = {MainWindowButton::Count};
// Every fiscal window button has its window; the list stays for the wiring test.
inline constexpr FiscalWindowButton kFiscalButtonsWithoutWindow[] = {FiscalWindowButton::Count};
// Every reports window button has its window; the list stays for the wiring test.
inline constexpr ReportsWindowButton kReportsButtonsWithoutWindow[] = {ReportsWindowButton::Count};

// Every window after the main one, created and plugged into the buttons that open them.
// The one place where the subsystems' windows meet.
class AppWindows {
  public:
    AppWindows(Session& session, TfmMain& main);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    TfmVisualizacao& viewer() { return *viewer_; }
    TfmStatus& status() { return *status_; }
    TfmPrgLote& prgLote() { return *prgLote_; }
    TfmRelatorios& reports() { return *reports_; }
    TfmFiscal& fiscal() { return *fiscal_; }
    TfmIntervencao& intervention() { return *intervention_; }
    TfmGravaUSR& taxpayer() { return *taxpayer_; }
    TfmCadastroMFD& mfdRegistration() { return *mfdRegistration_; }
    DocumentWindows& documents() { return *documents_; }
    TfmFiltrosMFD& detailTapeFilters() { return *filters_; }
    TfmFitaDetalhe& detailTape() { return *detailTape_; }
    TfmLMF& fiscalMemory() { return *fiscalMemory_; }
    TfmAutenticacaoDigital& digitalAuthentication() { return *digitalAuthentication_; }
    TfmSensores& sensors() { return *sensors_; }
    TfmBarcode& barcode() { return *barcode_; }
    TfmCheques& cheques() { return *cheques_; }
    TfmProgramacao& programacao() { return *programacao_; }

  private:
    // The taxpayer window, modal over `window`, until it closes; true when it recorded one.
    bool recordTaxpayerOver(QWidget& window, QWidget& main);

    std::unique_ptr<TfmVisualizacao> viewer_;
    std::unique_ptr<TfmStatus> status_;
    std::unique_ptr<TfmPrgLote> prgLote_;
    std::unique_ptr<TfmRelatorios> reports_;
    std::unique_ptr<TfmFiscal> fiscal_;
    std::unique_ptr<TfmIntervencao> intervention_;
    std::unique_ptr<TfmGravaUSR> taxpayer_;
    std::unique_ptr<TfmCadastroMFD> mfdRegistration_;
    std::unique_ptr<MacroControls> macroControls_;  // after the fiscal window: gone first
    std::unique_ptr<DocumentWindows> documents_;    // after the fiscal window: gone first
    // The readout windows go before the windows that open them.
    std::unique_ptr<TfmFiltrosMFD> filters_;
    std::unique_ptr<TfmFitaDetalhe> detailTape_;
    std::unique_ptr<TfmLMF> fiscalMemory_;
    std::unique_ptr<TfmAutenticacaoDigital> digitalAuthentication_;
    std::unique_ptr<TfmSensores> sensors_;
    std::unique_ptr<TfmCheques> cheques_;
    std::unique_ptr<TfmBarcode> barcode_;  // opened from the document windows: gone first
    // Opens the taxpayer window mid-run: gone before it.
    std::unique_ptr<TfmProgramacao> programacao_;
};

}  // namespace toolkr
