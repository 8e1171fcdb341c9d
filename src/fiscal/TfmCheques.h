#pragma once

#include "fiscal/ThreadCheque.h"
#include "ui/BusyWork.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace toolkr {

class Session;

// "CHEQUES": loads the printer's bank table ("Tabela de Bancos") and prints one check
// ("Impressão"). While a check prints, "Imprimir  " is disabled, `lbMSG` follows the worker
// and " Sair" reads "Cancelar"; closing the window then acts as "Cancelar" and hides it once
// the worker has ended.
class TfmCheques final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmCheques(Session& session, QWidget* parent = nullptr);
    ~TfmCheques() override;

    bool printing() const { return worker_.running() || printing_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* bankTableTab();
    QWidget* printTab();
    void chooseFile();
    void loadTable();
    void print();
    void leaveOrCancel();
    void ended();

    Session& session_;
    QTabWidget* tabs_;
    QLineEdit* edArqCheques_;
    QPushButton* btOpenArqCheques_;
    QPushButton* btProceder_;
    QLineEdit* meNumBanco_;
    QLineEdit* edCidade_;
    QDateEdit* dtpData_;
    QLineEdit* edFavorecido_;
    QLineEdit* meValor_;
    QRadioButton* rbHorizontal_;
    QRadioButton* rbVertical_;
    QCheckBox* cbTextoAutent_;
    QLineEdit* edTextoAutent_;
    QCheckBox* cbTxtVerso_;
    QPlainTextEdit* memoMSG_;
    QPushButton* btImprimir_;
    QLabel* lbMSG_;
    QPushButton* btSair_;
    bool printing_ = false;  // from the start of a run until its end reached this thread
    bool hideWhenEnded_ = false;
    ThreadCheque worker_;  // last two: their threads end before the controls go
    BusyWork busy_;
};

}  // namespace toolkr
