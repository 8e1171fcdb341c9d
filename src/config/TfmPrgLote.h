#pragma once

#include "config/TableOperations.h"
#include "config/TableSheet.h"
#include "ui/BusyWork.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QTableWidget;

namespace Ui {
class TfmPrgLote;
}

namespace toolkr {

class ClicheTab;
class Config1Tab;
class Config2Tab;
class OperatorTab;
class Session;

// "Editar Dados": the printer configuration as the technician prepares it. Its table tabs
// read the tax rates, payment methods, report and totalizer names from the printer, edit
// them and send single entries; the option tabs and the configuration file plug in through
// the hooks below. Shown and hidden, never destroyed: it keeps its contents between showings.
class TfmPrgLote final : public QWidget {
    Q_OBJECT

  public:
    // `opener` is the main window: disabled while this window shows.
    TfmPrgLote(Session& session, QWidget* opener);
    ~TfmPrgLote() override;

    // The main window's "Editar Dados" (which checks that a model is known).
    void open();

    // --- hooks for the configuration file and the option tabs
    // "Salvar Dados" and "Importar Dados"; each button stays disabled until it has a handler.
    void setSaveHandler(std::function<void()> save);
    void setImportHandler(std::function<void()> import);
    // Extra steps of "Ler Todos Impr." (after the four tables; false stops the reading) and of
    // "Limpar Telas" (after the payment methods, before the tax rates).
    void addReadAllStep(std::function<bool()> read);
    void addClearAllStep(std::function<void()> clear);
    // A "Ler Impr." button of another tab, disabled with the table ones while a read runs.
    void addReadButton(QAbstractButton* button);
    // "Limpar Telas", for the intervention window after it cleared the printer's configuration.
    void clearScreens() { clearAll(); }

    // The grids' contents, for the configuration file.
    TableSheet sheet(TableKind kind) const;
    void setSheet(const TableSheet& sheet);
    // Register 090 (the taxpayer's CNPJ) as read when the window last opened with a printer.
    const std::string& cnpj() const { return cnpj_; }
    // The option tabs, whose contents are plain values (values() / setValues()).
    Config1Tab& config1Tab() const { return *config1_; }
    Config2Tab& config2Tab() const { return *config2_; }
    ClicheTab& clicheTab() const { return *cliche_; }
    OperatorTab& operatorTab() const { return *operator_; }

    // Runs a sequence of exchanges of this window (a tab's "Ler Impr.", a send) on a worker
    // holding the link's turn, and returns when it has ended: the window shows it is busy and
    // takes no input meanwhile, the window thread goes on painting. False when it could not
    // start (another operation holds the link; the user was told).
    bool runBusy(const QString& what, std::function<void(LinkTurn&)> work);
    // Folder of the configuration file and picture dialogs.

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTableWidget* grid(TableKind kind) const;
    void setUpGrids();
    void connectButtons();
    // Fills the option tabs and plugs them into the hooks.
    void installOptionTabs();

    // Reads one table into its grid: false (after a message) when the printer did not answer.
    bool readTable(TableKind kind);
    void readTab(TableKind kind);
    void readAll();
    void clearTab(TableKind kind);
    void clearAll();
    void clearSelectedRate();
    void setReadButtonsEnabled(bool enabled);

    void sendTaxRate();
    void sendFirstLinked();
    void sendPaymentMethod();
    void sendReportName();
    void sendTotalizerName();

    void tabShown(int index);
    // One entry's send, with the values read from the controls beforehand, run busy.
    SendOutcome sendBusy(const std::function<SendOutcome()>& send);
    // Keeps the cursor off the printer's fixed rows.
    void skipFixedRows(TableKind kind, int row, int column);
    bool typeKey(QChar key);
    bool flagKey(QChar key);

    Session& session_;
    std::unique_ptr<Ui::TfmPrgLote> ui_;
    std::function<void()> save_;
    std::function<void()> import_;
    std::vector<std::function<bool()>> readAllSteps_;
    std::vector<std::function<void()>> clearAllSteps_;
    std::vector<QPointer<QAbstractButton>> readButtons_;
    std::string cnpj_;
    Config1Tab* config1_ = nullptr;
    Config2Tab* config2_ = nullptr;
    ClicheTab* cliche_ = nullptr;
    OperatorTab* operator_ = nullptr;
    BusyWork busy_;  // last: waits for its worker before the rest goes
};

}  // namespace toolkr
