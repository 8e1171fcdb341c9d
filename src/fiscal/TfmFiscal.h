#pragma once

#include "fiscal/ModelFeatures.h"
#include "session/FiscalTables.h"
#include "ui/BusyWork.h"
#include "ui/ButtonHandlers.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace Ui {
class TfmFiscal;
}

namespace toolkr {

class Session;
struct ConsumerFields;
class TfmAberturaCF_CNF;
class TfmCancelamento;
class TfmFechamento;
class TfmPagamento;
class TfmTotalizacao;
class TfmVendaItem;

// The fiscal window's buttons that open the windows of the other documents.
enum class FiscalWindowButton {
    RegistroCNF,          // "btRegistroCNF": loads the tables first
    CCD,                  // "btCCD": loads the tables first
    RG,                   // "btRG": loads the tables first
    Sangria,              // "btSangria"
    Autenticacao,         // "btAutenticacao"
    BarCode,              // "btBarCode"
    AbreCFBP,             // "btAbreCFBP"
    RegistroCFBP,         // "btRegistroCFBP": loads the tables first
    AutenticacaoDigital,  // "btAutenticacaoDigital"
    LMF,                  // "btLMF"
    Count
};

// The macro recorder's and player's buttons.
enum class MacroButton {
    Rec,    // "btMacroRec"
    Pause,  // "btMacroPause"
    Stop,   // "btMacroStop"
    Play,   // "btMacroPlay"
    Count
};

// "Vendas e Comprovantes": the desk for issuing documents by hand. One button per document
// step opens its window (each modal over this one), "Leitura X" prints an X reading, and the
// macro controls record and play command sequences. While it shows, the main window is
// disabled.
class TfmFiscal final : public QWidget {
    Q_OBJECT

  public:
    // `mainWindow` is disabled while this window shows; null for none.
    TfmFiscal(Session& session, QWidget* mainWindow);
    ~TfmFiscal() override;

    // The coupon windows, owned here.
    TfmAberturaCF_CNF& openingWindow() { return *opening_; }
    TfmVendaItem& itemWindow() { return *item_; }
    TfmCancelamento& cancellationWindow() { return *cancellation_; }
    TfmTotalizacao& totalizationWindow() { return *totalization_; }
    TfmPagamento& paymentWindow() { return *payment_; }
    TfmFechamento& closingWindow() { return *closing_; }

    // Windows of the other documents: what each button does to show its window. The buttons
    // whose window lists the printer's tables load them first.
    void setWindowOpener(FiscalWindowButton button, std::function<void()> open);
    bool hasWindowOpener(FiscalWindowButton button) const { return openers_.has(button); }
    // Runs with the lists each time the tables have been loaded (or failed to load), so the
    // other document windows can copy theirs.
    void addTablesListener(std::function<void(const FiscalTableLists&)> listener);
    // Runs on each showing with what the attached printer offers.
    void addModelFeaturesListener(std::function<void(const FiscalModelFeatures&)> listener);
    // Receives the consumer data of a coupon's opening (the card receipt window prints them).
    void addConsumerDataListener(std::function<void(const ConsumerFields&)> listener);

    // The macro recorder and player plug in here. Until then the buttons do nothing.
    void setMacroHandler(MacroButton button, std::function<void()> handler);
    bool hasMacroHandler(MacroButton button) const { return macroHandlers_.has(button); }
    // Runs when the window hides: recording or playing stops.
    void setMacroStop(std::function<void()> stop);
    // Where the macro file dialogs open: the macro work folder, "b2k".
    QString macroFolder() const { return macroFolder_; }

    // LoadFiscalTables, then every list of the document windows from the tables.
    void loadTables();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void openStep(QWidget* window, bool loadsTables);
    void openOther(FiscalWindowButton button);
    void printXReading();
    void leave();
    void applyModelFeatures();

    Session& session_;
    std::unique_ptr<Ui::TfmFiscal> ui_;
    std::unique_ptr<TfmAberturaCF_CNF> opening_;
    std::unique_ptr<TfmVendaItem> item_;
    std::unique_ptr<TfmCancelamento> cancellation_;
    std::unique_ptr<TfmTotalizacao> totalization_;
    std::unique_ptr<TfmPagamento> payment_;
    std::unique_ptr<TfmFechamento> closing_;
    QTimer* ledTimer_ = nullptr;
    ButtonHandlers<FiscalWindowButton> openers_;
    ButtonHandlers<MacroButton> macroHandlers_;
    std::function<void()> macroStop_;
    std::vector<std::function<void(const FiscalTableLists&)>> tablesListeners_;
    std::vector<std::function<void(const FiscalModelFeatures&)>> featuresListeners_;
    QString macroFolder_;
    BusyWork busy_;  // last: waits for its worker before the rest goes
};

}  // namespace toolkr
