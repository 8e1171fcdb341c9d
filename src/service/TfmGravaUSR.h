#pragma once

#include "service/UsrFile.h"
#include "ui/BusyWork.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLineEdit;

namespace Ui {
class TfmGravaUSR;
}

namespace toolkr {

class Session;

// "Gravação do Usuário": the four-step form of the taxpayer data file ("Salvar Dados",
// "Importar Dados") and the recording of the user into the printer ("Gravar"). Each showing
// starts at step 1 and reads the MFD's serial number once: when the printer does not give it
// the printer's data are typed by hand and nothing can be recorded.
class TfmGravaUSR final : public QWidget {
    Q_OBJECT

  public:
    // `daylightSaving` is the main window's "Horário de Verão vigente".
    TfmGravaUSR(Session& session, QWidget& opener, std::function<bool()> daylightSaving);
    ~TfmGravaUSR() override;

    int step() const { return step_; }
    bool manualEntry() const { return manualEntry_; }
    bool busy() const { return busy_.running(); }
    // How the last showing ended: true only after a recording (a modal opener goes on then).
    bool recorded() const { return recorded_; }
    // Called when the window closes with its result (OK after a recording, else Cancel).
    void setClosedHandler(std::function<void(bool recorded)> closed) {
        closed_ = std::move(closed);
    }

    // The form's contents as a data file would hold them.
    UsrContents contents() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    QLineEdit* field(const std::string& key) const;
    void goToStep(int step);
    void clearStep(int step);
    void enterManualEntry();
    void leavePrinterRead(const std::string& mfdSerial);
    void leaveCnpj();
    void fixDecimals();
    void fillModelName();
    void checkCnpj(QLineEdit* edit, bool relaxedAllowed);
    void save();
    void import();
    void record();
    void finish(bool recorded);
    // Shows a failure of the data checks and goes to its field.
    void showFailure(const QString& message, const QString& title, int step,
                     const std::string& key);

    Session& session_;
    QWidget& opener_;
    std::function<bool()> daylightSaving_;
    std::function<void(bool)> closed_;
    std::unique_ptr<Ui::TfmGravaUSR> ui_;
    int step_ = 1;
    bool manualEntry_ = false;
    bool recorded_ = false;
    bool showing_ = false;
    BusyWork busy_;  // last: waits for its worker before the rest goes
};

}  // namespace toolkr
