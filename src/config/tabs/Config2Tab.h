/*
 * Declares a QWidget tab that keeps a Config2Values in check boxes, line edits and radio buttons.
 * values() and setValues() convert between the form and that struct, and setDefaults() is just
 * setValues() with defaultConfig2(). The private send members and readFromPrinter() work through
 * the referenced Session.
 */
#pragma once

#include "config/OptionValues.h"
#include "config/TableOperations.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace toolkr {

class Session;

// "Configurações 2": printing options, document separation and guillotine, daylight saving,
// decimals and currency symbol.
class Config2Tab final : public QWidget {
    Q_OBJECT

  public:
    Config2Tab(Session& session, QWidget* page);

    Config2Values values() const;
    void setValues(const Config2Values& values);

    bool readFromPrinter();
    // "Padrão".
    void setDefaults() { setValues(defaultConfig2()); }

    QPushButton* readButton() const { return read_; }

  private:
    void showCutButtons();
    void sendPrinting();
    void sendDocument();
    void sendDaylight();
    void sendDecimals();
    void beepUnless(SendOutcome outcome);

    // Held by reference, so the Session must outlive the tab.
    Session& session_;
    QCheckBox* issqn_;
    QCheckBox* oneLine_;
    QCheckBox* quantityZeros_;
    QCheckBox* valueZero_;
    QLineEdit* separation_;
    QLineEdit* cutLines_;
    QCheckBox* earlyHeader_;
    QCheckBox* guillotine_;
    QRadioButton* partial_;
    QRadioButton* total_;
    QCheckBox* daylight_;
    QLineEdit* valueDecimals_;
    QLineEdit* quantityDecimals_;
    QLineEdit* symbol_;
    QLabel* symbolNote_;
    QPushButton* read_;
};

}  // namespace toolkr
