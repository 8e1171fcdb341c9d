#pragma once

#include "ui/BusyWork.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace toolkr {

class Session;

// "Impressão de Código de Barras": one barcode, horizontal or vertical, printed inside the
// open management report. Stays open after each one.
class TfmBarcode final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmBarcode(Session& session, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void chooseSymbology(int index);
    void verticalToggled(bool on);
    void send();
    int symbology() const;

    Session& session_;
    std::array<QRadioButton*, 11> symbologies_{};
    QLineEdit* meString_;
    QSpinBox* edLargura_;
    QSpinBox* edAltura_;
    QCheckBox* cbImprimeTexto_;
    QCheckBox* cbBarcodeVert_;
    QPlainTextEdit* memoTextoVert_;
    QPushButton* btLimparTextoVert_;
    BusyWork busy_;  // last: waits for its worker before the controls go
};

}  // namespace toolkr
