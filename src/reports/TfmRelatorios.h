#pragma once

#include "reports/ReportWorkers.h"
#include "ui/BusyWork.h"
#include "ui/ButtonHandlers.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmRelatorios;
}

namespace toolkr {

class ClockDisplay;
class Session;

// The reports window's buttons that open the readout windows.
enum class ReportsWindowButton {
    LMF,          // "btLMF": fiscal memory readout
    FitaDetalhe,  // "btFitaDetalhe": detail-tape readout
    Count
};

// The reports window ("Comandos de Relatórios"): the X reading and the Z reduction, the
// configuration printout, the MFD occupation and size, and the buttons that open the fiscal
// memory and detail-tape readout windows. Each report runs on a worker; while it runs the
// buttons that would start another exchange, and "Sair", stay disabled.
class TfmRelatorios final : public QWidget {
    Q_OBJECT

  public:
    // `opener` is disabled while this window shows and stays open while a report runs;
    // `clock` feeds the PC time label.
    TfmRelatorios(Session& session, QWidget& opener, ClockDisplay& clock);
    ~TfmRelatorios() override;

    // What a button does to show its readout window.
    void setWindowOpener(ReportsWindowButton button, std::function<void()> open);
    bool hasWindowOpener(ReportsWindowButton button) const { return openers_.has(button); }

    // True from the start of a report until its end has been shown.
    // A report, or the reading of the MFD registers on opening, holds the link.
    bool reportRunning() const { return worker_ != nullptr || busy_.running(); }

    // Shows MFD labels read elsewhere: the fiscal memory window reads the pointers at the
    // end of every reading.
    void showMfdLabels(const MfdLabels& labels) { showLabels(labels); }

  signals:
    // A report's worker ended and the window shows its end: buttons enabled, labels read.
    void reportEnded(bool ok);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void startXReading();
    void startZReduction();
    void startConfigurationReport();
    void startWorker(std::unique_ptr<ReportWorker> worker);
    void finishWorker(const ReportWorker::End& end);
    void showLabels(const MfdLabels& labels);
    void setReportButtonsEnabled(bool enabled);

    Session& session_;
    QWidget& main_;
    ClockDisplay& clock_;
    std::unique_ptr<Ui::TfmRelatorios> ui_;
    std::unique_ptr<ReportWorker> worker_;
    ButtonHandlers<ReportsWindowButton> openers_;
    bool showing_ = false;  // between the window's own show and hide
    BusyWork busy_;         // last: waits for its worker before the rest goes
};

}  // namespace toolkr
