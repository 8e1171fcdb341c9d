#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace toolkr {

class Messages;

// "Autenticação Digital de Documetos": the nine printed groups of a document's digital
// authentication typed in, and the CNPJ, COO and date of final issue decoded from them.
// Nothing goes to the printer.
class TfmAutenticacaoDigital final : public QWidget {
    Q_OBJECT

  public:
    explicit TfmAutenticacaoDigital(Messages& messages, QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void edited(int index);
    void clearResults();
    void recover();

    Messages& messages_;
    std::array<QLineEdit*, 9> groups_{};
    QPushButton* btProceder_;
    QLabel* lbCNPJ_;
    QLabel* lbCOO_;
    QLabel* lbDataEmissao_;
};

}  // namespace toolkr
