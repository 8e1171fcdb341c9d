#pragma once

#include "fiscal/ThreadAutenticacao.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class Session;

// "Autenticação": prints a text on the document inserted in the printer. While the worker
// waits for the paper, "Enviar" is disabled and "Sair" reads "Cancelar"; cancelling, closing the
// window or the program sends CAN, and the window hides once the worker has ended.
class TfmAutenticacao final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmAutenticacao(Session& session, QWidget* parent = nullptr);
    ~TfmAutenticacao() override;

    // The front (slip) side exists on the KR-2400 from firmware 10300 and on the ORBE 3.
    void setPrinter(int model, int firmwareVersion);
    bool waiting() const { return worker_.running(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void send();
    void leaveOrCancel();
    void ended();

    Session& session_;
    QLineEdit* edTextoAut_;
    QRadioButton* rbAutentRight_;
    QRadioButton* rbAutentLeft_;
    QRadioButton* rbAutentFront_;
    QPushButton* btEnviar_;
    QPushButton* btSair_;
    bool hideWhenEnded_ = false;
    ThreadAutenticacao worker_;  // last: cancelled and joined before the controls go
};

}  // namespace toolkr
