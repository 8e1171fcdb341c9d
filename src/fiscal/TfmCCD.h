#pragma once

#include "fiscal/CouponSteps.h"
#include "fiscal/ModelFeatures.h"
#include "fiscal/WindowParts.h"
#include "session/FiscalTables.h"
#include "ui/BusyWork.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace toolkr {

class Session;

// "Comprovante de Crédito e Débito": the card receipt of a payment of the last fiscal coupon.
// "Emissão" emits it, prints its text and closes it; "Demais vias do parcelamento" prints the
// next installment's copy; "Outros" reverses or reprints one. The COO fields follow the last
// coupon and the last card receipt as their tabs show.
class TfmCCD final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmCCD(Session& session, QWidget* parent = nullptr);

    void setTables(const FiscalTableLists& tables);
    void setModelFeatures(const FiscalModelFeatures& features);
    // The consumer named when a coupon was opened, into both tabs' fields.
    void setConsumer(const ConsumerFields& consumer);
    // The passenger of a ticket coupon: name and address only.
    void setNameAndAddress(const QString& name, const QString& address);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showTab(int index);
    void emitReceipt();
    void sendText();
    void sendCopy();
    void reverse();
    std::optional<ConsumerFields> emissionConsumer() const;
    ConsumerFields copyConsumer() const;

    Session& session_;
    FiscalTableLists tables_;
    QTabWidget* tabs_;
    // "Emissão"
    QLineEdit* meValor_;
    QLineEdit* meCOO_;
    QComboBox* cbFPV_;
    QLineEdit* meParcelas_;
    QCheckBox* cbDadosConsumidor1_;
    QLineEdit* edCPF_CNPJ_;
    QLineEdit* edNome_;
    QLineEdit* edEndereco_;
    QPlainTextEdit* memoTexto_;
    BitmapChoice bitmap_;
    // "Demais vias do parcelamento"
    QCheckBox* cbDadosConsumidor2_;
    QLineEdit* edCPF_CNPJ2_;
    QLineEdit* edNome2_;
    QLineEdit* edEndereco2_;
    // "Outros"
    QLineEdit* meCOOEst_;
    BusyWork busy_;  // last: waits for its worker before the controls go
};

}  // namespace toolkr
