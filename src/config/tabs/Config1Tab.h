#pragma once

#include "config/OptionValues.h"

#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class Session;

// "Configurações 1": application name, currency names for checks, store identification and,
// on the KR-11 USB and KR-35 L, the calculation mode.
class Config1Tab final : public QWidget {
    Q_OBJECT

  public:
    Config1Tab(Session& session, QWidget* page);

    Config1Values values() const;
    void setValues(const Config1Values& values);

    // "Ler Impr." without its beep, for "Ler Todos Impr.": false after the message.
    bool readFromPrinter();
    // "Limpar".
    void clear();
    // Shows the calculation panel by the printer's model.
    void showForModel(int model);

    QPushButton* readButton() const { return read_; }

  private:
    void send();
    void sendCalculation();

    Session& session_;
    QLineEdit* name_;
    QLineEdit* currency_[4];
    QLineEdit* store_;
    QGroupBox* calculation_;
    QRadioButton* rounding_;
    QRadioButton* truncation_;
    QPushButton* read_;
};

}  // namespace toolkr
