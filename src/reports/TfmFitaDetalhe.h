#pragma once

#include "reports/ReadoutRun.h"
#include "ui/BusyWork.h"

#include <QWidget>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace toolkr {

class Session;
class TfmFiltrosMFD;

// The detail-tape window ("Fita Detalhe"): prints the MFD of a COO or date range (paper
// page, MIT only) or downloads it into a text file, with the filter window for the kinds.
class TfmFitaDetalhe final : public QWidget {
    Q_OBJECT

  public:
    // `opener` (the reports window) is disabled while this window shows.
    TfmFitaDetalhe(Session& session, QWidget& opener, TfmFiltrosMFD& filters);
    ~TfmFitaDetalhe() override;

    bool readoutRunning() const { return run_->running(); }
    // Waits for a running readout (tests, closing).
    void waitForReadout() { run_->wait(); }

  signals:
    void readoutEnded();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Page {
        QRadioButton* byCoo;
        QRadioButton* byDate;
        QLineEdit* firstCoo;
        QLineEdit* lastCoo;
        QLabel* cooA;
        QLabel* dateA;
        QDateEdit* firstDate;
        QDateEdit* lastDate;
    };
    QWidget* buildPage(int number, Page& page, const QStringList& texts);
    void byDateChosen(Page& page, bool byDate);
    void continueClicked();
    void downloadToFile();
    void printOnPaper();
    static void range(const Page& page, std::string& start, std::string& end);

    Session& session_;
    TfmFiltrosMFD& filters_;
    QTabWidget* pages_ = nullptr;
    QWidget* paperTab_ = nullptr;
    QWidget* fileTab_ = nullptr;
    Page paper_{};
    Page file_{};
    QWidget* lamp_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* leaveButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    std::unique_ptr<ReadoutRun> run_;
    BusyWork busy_;  // last: waits for its worker before the rest goes
};

}  // namespace toolkr
