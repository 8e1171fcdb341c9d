#pragma once

#include "config/SendConfiguration.h"
#include "config/ThreadProgramacao.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace toolkr {

class ClockDisplay;
class Session;

// What "Enviar Dados" needs from the rest of the program, wired by the app layer.
struct ProgramacaoHooks {
    std::function<bool()> daylightSaving;                // the main window's box
    std::function<void(const QString&)> showStatusLine;  // the main window's status bar
    // No taxpayer recorded: the taxpayer window, modal; true when it recorded one.
    std::function<bool()> recordTaxpayer;
};

// "Iniciação da Impressora" ("Enviar Dados"): a configuration file, the ECF number and the
// optional header, logo and bank table sent in one run on a worker, with progress, "Parar"
// and a summary of what went in, what was refused and what was skipped.
class TfmProgramacao final : public QWidget {
    Q_OBJECT

  public:
    // `opener` is the main window: disabled while this window shows.
    TfmProgramacao(Session& session, QWidget& opener, ClockDisplay& clock, ProgramacaoHooks hooks);
    ~TfmProgramacao() override;

    // The bank-table rule of detection: the KR-2400 and the ORBE 3 enable the three controls
    // and check the box, every other model disables them and unchecks it.
    void enableBankTable(bool enabled);
    // From "Continuar" until the summary shows.
    bool sending() const { return active_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void chooseConfigFile();
    void chooseLogo();
    void chooseBankFile();
    void leaveEcfNumber();
    void proceed();
    void showProgress(int step, int progress, const QString& item);
    void finish(const SendReport& report);
    void showSending(bool on);
    bool recordTaxpayerModally();

    Session& session_;
    ClockDisplay& clock_;
    ProgramacaoHooks hooks_;
    QLineEdit* edArqConf_;
    QLineEdit* meNumECF_;
    QCheckBox* cbIncremento_;
    QCheckBox* cbCliche_;
    QCheckBox* cbHorarioVerao_;
    QCheckBox* cbLogotipo_;
    QLineEdit* edArqLogotipo_;
    QPushButton* btLogotipo_;
    QCheckBox* cbArqBancos_;
    QLineEdit* edArqBancos_;
    QPushButton* btArqBancos_;
    QCheckBox* cbGeraArqConf_;
    QLabel* lbMSG_;
    QProgressBar* progressBar_;
    QLabel* lbHoraPC_;
    QPushButton* btProceder_;
    QPushButton* btParar_;
    QPushButton* btSair_;
    QPlainTextEdit* memoResumo_;
    bool showing_ = false;
    bool closing_ = false;      // the window is going: no more boxes, no more summary
    bool active_ = false;       // from "Continuar" until the summary shows
    ThreadProgramacao worker_;  // last: stopped and joined before the controls go
};

}  // namespace toolkr
