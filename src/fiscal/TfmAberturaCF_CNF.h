#pragma once

#include "fiscal/CouponSteps.h"
#include "fiscal/OpeningCommands.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmAberturaCF_CNF;
}

namespace toolkr {

class Session;

// "Abertura de CF/CNF": opens a fiscal coupon (mode 1) or a non-fiscal coupon (mode 2), with
// the consumer's CPF/CNPJ, name and address when "Enviar dados do consumidor" is checked.
class TfmAberturaCF_CNF final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmAberturaCF_CNF(Session& session, QWidget* parent = nullptr);
    ~TfmAberturaCF_CNF() override;

    // Set by the button that shows the window.
    void setMode(CmdKR11::OpeningMode mode) { mode_ = mode; }
    CmdKR11::OpeningMode mode() const { return mode_; }

    // Receives the consumer data when the window hides with them checked (the card receipt
    // window prints them).
    void setConsumerDataListener(std::function<void(const ConsumerFields&)> listener);

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void send();

    Session& session_;
    std::unique_ptr<Ui::TfmAberturaCF_CNF> ui_;
    CmdKR11::OpeningMode mode_ = CmdKR11::OpeningMode::FiscalCoupon;
    std::function<void(const ConsumerFields&)> consumerListener_;
};

}  // namespace toolkr
