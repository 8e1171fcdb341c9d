#pragma once

#include "reports/ReportWorkers.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace Ui {
class TfmRelatorios;
}

namespace toolkr {

class Session;
class TfmMain;

// The reports window ("Comandos de Relatórios"): the X reading and the Z reduction, the
// configuration printout, the MFD occupation and size, and the buttons that open the fiscal
// memory and detail-tape readout windows. Each report runs on a worker; while it runs the
// buttons that would start another exchange, and "Sair", stay disabled.
class TfmRelatorios final : public QWidget {
    Q_OBJECT

  public:
    TfmRelatorios(Session& session, TfmMain& mainWindow, QWidget* parent = nullptr);
    ~TfmRelatorios() override;

    // What "btLMF" (fiscal memory readout) and "btFitaDetalhe" (detail-tape readout) do to
    // show their windows. False for any other name.
    bool setWindowOpener(const QString& buttonName, std::function<void()> open);

    // True from the start of a report until its end has been shown.
    bool reportRunning() const { return worker_ != nullptr; }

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
    void openWindow(const QString& buttonName);

    Session& session_;
    TfmMain& main_;
    std::unique_ptr<Ui::TfmRelatorios> ui_;
    std::unique_ptr<ReportWorker> worker_;
    std::map<QString, std::function<void()>> openers_;
    bool showing_ = false;  // between the window's own show and hide
};

}  // namespace toolkr
