#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class Session;

// "Sangria/Suprimento": a cash withdrawal or supply with an optional free text. Stays open
// after each one.
class TfmSangria final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmSangria(Session& session, QWidget* parent = nullptr);

  private:
    void send();

    Session& session_;
    QRadioButton* rbSangria_;
    QLineEdit* meValor_;
    QCheckBox* cbTexto_;
    QPlainTextEdit* memoTexto_;
};

}  // namespace toolkr
