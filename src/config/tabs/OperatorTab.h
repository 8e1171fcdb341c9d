#pragma once

#include "config/OptionValues.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class Session;

// "Operador/Code Page": the operator's name, the emulation of an older model and the
// character code page.
class OperatorTab final : public QWidget {
    Q_OBJECT

  public:
    OperatorTab(Session& session, QWidget* page);

    OperatorValues values() const;
    void setValues(const OperatorValues& values);

    bool readFromPrinter();
    // The hidden clear button, run by "Limpar Telas": empties the operator.
    void clear();

    QPushButton* readButton() const { return read_; }

  private:
    void sendOperator();
    void sendEmulation();

    Session& session_;
    QLineEdit* operator_;
    QRadioButton* pages_[4];
    QRadioButton* kr070_;
    QRadioButton* kr03_;
    QPushButton* read_;
};

}  // namespace toolkr
