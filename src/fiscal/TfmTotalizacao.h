#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfmTotalizacao;
}

namespace toolkr {

class AdjustmentControls;
class Session;

// "Totalização do Cupom Fiscal": totalizes the open document, with a discount or surcharge on
// the subtotal. Beeps and closes after sending, accepted or not.
class TfmTotalizacao final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmTotalizacao(Session& session, QWidget* parent = nullptr);
    ~TfmTotalizacao() override;

    // Receives the subtotal's 12 digits after an accepted totalization (the payment window
    // shows it as the balance).
    void setSubtotalListener(std::function<void(const QString& digits)> listener);

  private:
    void send();

    Session& session_;
    std::unique_ptr<Ui::TfmTotalizacao> ui_;
    std::unique_ptr<AdjustmentControls> adjustment_;
    std::function<void(const QString&)> subtotalListener_;
};

}  // namespace toolkr
