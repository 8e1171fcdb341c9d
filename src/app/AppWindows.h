#pragma once

#include "app/TfmMain.h"
#include "fiscal/TfmFiscal.h"
#include "reports/TfmRelatorios.h"

#include <memory>
#include <utility>

namespace toolkr {

class MacroControls;
class Session;
class TfmPrgLote;
class TfmCadastroMFD;
class TfmGravaUSR;
class TfmIntervencao;
class TfmStatus;
class TfmVisualizacao;

// Buttons whose windows are not built yet: they stay without a handler (and do nothing) until
// their window plugs in here. Every other opener button has its window.
inline constexpr MainWindowButton kMainButtonsWithoutWindow[] = {
    MainWindowButton::Programacao, MainWindowButton::Cheques, MainWindowButton::Sensores};
inline constexpr FiscalWindowButton kFiscalButtonsWithoutWindow[] = {
    FiscalWindowButton::RegistroCNF,
    FiscalWindowButton::CCD,
    FiscalWindowButton::RG,
    FiscalWindowButton::Sangria,
    FiscalWindowButton::Autenticacao,
    FiscalWindowButton::BarCode,
    FiscalWindowButton::AbreCFBP,
    FiscalWindowButton::RegistroCFBP,
    FiscalWindowButton::AutenticacaoDigital,
    FiscalWindowButton::LMF};
inline constexpr ReportsWindowButton kReportsButtonsWithoutWindow[] = {
    ReportsWindowButton::LMF, ReportsWindowButton::FitaDetalhe};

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

  private:
    std::unique_ptr<TfmVisualizacao> viewer_;
    std::unique_ptr<TfmStatus> status_;
    std::unique_ptr<TfmPrgLote> prgLote_;
    std::unique_ptr<TfmRelatorios> reports_;
    std::unique_ptr<TfmFiscal> fiscal_;
    std::unique_ptr<TfmIntervencao> intervention_;
    std::unique_ptr<TfmGravaUSR> taxpayer_;
    std::unique_ptr<TfmCadastroMFD> mfdRegistration_;
    std::unique_ptr<MacroControls> macroControls_;  // after the fiscal window: gone first
};

}  // namespace toolkr
