#pragma once

#include "service/UsrFile.h"
#include "ui/BusyWork.h"

#include <QWidget>

#include <memory>
#include <string>

class QLineEdit;

namespace Ui {
class TfmCadastroMFD;
}

namespace toolkr {

class Session;

// "Cadastro MFD": the two-step form of the MFD registration file ("Salvar Dados",
// "Importar Dados") and the registration of a new MFD with the maker's password
// ("Cadastrar"). Each showing reads the serial numbers, CNPJ and IE from the printer again.
class TfmCadastroMFD final : public QWidget {
    Q_OBJECT

  public:
    TfmCadastroMFD(Session& session, QWidget& opener);
    ~TfmCadastroMFD() override;

    int step() const { return step_; }
    bool busy() const { return busy_.running(); }
    UsrContents contents() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLineEdit* field(const std::string& key) const;
    void goToStep(int step);
    void leaveCertificate();
    void save();
    void import();
    void registerMfd();

    Session& session_;
    QWidget& opener_;
    std::unique_ptr<Ui::TfmCadastroMFD> ui_;
    int step_ = 1;
    bool showing_ = false;
    BusyWork busy_;  // last: waits for its worker before the rest goes
};

}  // namespace toolkr
