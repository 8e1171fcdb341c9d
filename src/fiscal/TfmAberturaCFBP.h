#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace toolkr {

class Session;

// "Abertura de CFBP": opens a passenger-ticket coupon with the trip and, when checked, the
// passenger. The state lists take the printer's state the first time the window shows; the
// boarding date takes the PC's clock at every showing. Closes once the coupon is open.
class TfmAberturaCFBP final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmAberturaCFBP(Session& session, QWidget* parent = nullptr);

    // Receives the passenger's name and address when the window hides with them checked (the
    // card receipt window prints them).
    void setPassengerListener(std::function<void(const QString&, const QString&)> listener) {
        passengerListener_ = std::move(listener);
    }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void selectPrinterState();
    void open();

    Session& session_;
    QLineEdit* edOrigem_;
    QComboBox* comboUFOrigem_;
    QLineEdit* edDestino_;
    QComboBox* comboUFDest_;
    QLineEdit* edTrajeto_;
    QLineEdit* edPlataforma_;
    QLineEdit* edPoltrona_;
    QButtonGroup* rgModalidade_;
    QButtonGroup* rgCategoria_;
    QLineEdit* meData_;
    QCheckBox* cbDadosPassageiro_;
    QLineEdit* edRG_;
    QLineEdit* edNome_;
    QLineEdit* edEndereco_;
    QPushButton* btEnviar_;
    std::function<void(const QString&, const QString&)> passengerListener_;
};

}  // namespace toolkr
