#pragma once

#include "reports/MfdInfo.h"
#include "reports/ReadoutRun.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class Session;
class WindowOwner;

// The fiscal memory window ("Leitura da Memória Fiscal"): the reading of a CRZ or date
// range, complete or simplified, on paper or into a text file. The reading runs on a worker.
class TfmLMF final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmLMF(Session& session);
    ~TfmLMF() override;

    // Shows the window next to `opener` (the reports or the fiscal window), which is disabled
    // while it shows.
    void openFrom(QWidget& opener);
    // Runs on the window thread after every reading with the MFD pointers read at its end,
    // for the reports window's labels.
    void setOnReadingEnd(std::function<void(const MfdLabels&)> onEnd) { onEnd_ = std::move(onEnd); }

    bool readingRunning() const { return run_->running(); }
    void waitForReading() { run_->wait(); }

  signals:
    void readingEnded();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void byDateChosen(bool byDate);
    void continueClicked();
    void finished();

    Session& session_;
    QRadioButton* byCrz_ = nullptr;
    QRadioButton* byDate_ = nullptr;
    QLineEdit* firstCrz_ = nullptr;
    QLineEdit* lastCrz_ = nullptr;
    QLabel* crzA_ = nullptr;
    QLabel* dateA_ = nullptr;
    QDateEdit* firstDate_ = nullptr;
    QDateEdit* lastDate_ = nullptr;
    QCheckBox* simplified_ = nullptr;
    QCheckBox* toFile_ = nullptr;
    QPushButton* continueButton_ = nullptr;
    QPushButton* leaveButton_ = nullptr;
    QLabel* progress_ = nullptr;
    WindowOwner* owner_ = nullptr;
    std::function<void(const MfdLabels&)> onEnd_;
    std::shared_ptr<MfdLabels> labels_ = std::make_shared<MfdLabels>();
    std::unique_ptr<ReadoutRun> run_;
};

}  // namespace toolkr
