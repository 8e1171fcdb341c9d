#pragma once

#include "fiscal/ModelFeatures.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfmFechamento;
}

namespace toolkr {

class Session;

// "Fechamento": closes the open document with a promotional message of up to nine lines, an
// additional coupon and a promotional bitmap. Closes after sending, accepted or not.
class TfmFechamento final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmFechamento(Session& session, QWidget* parent = nullptr);
    ~TfmFechamento() override;

    // The promotional bitmap is offered, unchecked, only on the printers that print one.
    void setModelFeatures(const FiscalModelFeatures& features);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void send();

    Session& session_;
    std::unique_ptr<Ui::TfmFechamento> ui_;
};

}  // namespace toolkr
