#pragma once

#include "config/OptionValues.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class BusyWork;
class Session;

// "Configurações 1": application name, currency names for checks, store identification and,
// on the KR-11 USB and KR-35 L, the calculation mode.
class Config1Tab final : public QWidget {
    Q_OBJECT

  public:
    // `busy` sends promotional bitmaps off the window thread.
    Config1Tab(Session& session, QWidget* page, BusyWork& busy);

    Config1Values values() const;
    void setValues(const Config1Values& values);

    // "Ler Impr." without its beep, for "Ler Todos Impr.": false after the message.
    bool readFromPrinter();
    // "Limpar".
    void clear();
    // The calculation panel by the printer's model; the promotional bitmap controls also by
    // its firmware (the KR-11 and KR-2400 take them from 01.04.00 on).
    void showForModel(int model, int firmwareVersion);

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
    QGroupBox* promotional_;
    QLineEdit* bitmapNumber_;
    QPushButton* sendBitmap_;
    QLabel* bitmapWaiting_;
    BusyWork& busy_;
};

}  // namespace toolkr
