#pragma once

#include "ui/BusyWork.h"

#include <QWidget>

#include <array>
#include <functional>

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

    // Told true when the window shows and false when it hides: the card receipt window is
    // held meanwhile besides the window that opened this one.
    void setShownListener(std::function<void(bool)> listener) {
        shownListener_ = std::move(listener);
    }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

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
    std::function<void(bool)> shownListener_;
    BusyWork busy_;  // last: waits for its worker before the controls go
};

}  // namespace toolkr
