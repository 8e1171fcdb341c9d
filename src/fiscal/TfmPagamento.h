#pragma once

#include "session/FiscalTables.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QRadioButton;

namespace Ui {
class TfmPagamento;
}

namespace toolkr {

class Session;

// "Pagamento": pays the totalized document with any of the printer's payment methods, showing
// what is left to pay ("Emissão"), and reverses a payment to another method ("Estorno").
class TfmPagamento final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmPagamento(Session& session, QWidget* parent = nullptr);
    ~TfmPagamento() override;

    // The non-linked and linked method lists of both tabs.
    void setTables(const FiscalTableLists& tables);
    // "Saldo": the sign and 12 digits.
    void showBalance(QChar sign, const QString& digits);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void pay();
    void reverse();
    void clearPayment();
    // The code of the method chosen by a pair of lists; nothing after a message.
    std::optional<std::string> methodCode(const QRadioButton* linked,
                                          const QComboBox* nonLinkedList,
                                          const QComboBox* linkedList);

    Session& session_;
    std::unique_ptr<Ui::TfmPagamento> ui_;
    FiscalTableLists tables_;
};

}  // namespace toolkr
