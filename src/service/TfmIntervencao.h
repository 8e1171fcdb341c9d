#pragma once

#include "ui/BusyWork.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TfmIntervencao;
}

namespace toolkr {

class ClockDisplay;
class Session;

// What the intervention window needs from the rest of the program, wired by the app layer:
// the window knows no other window.
struct InterventionHooks {
    std::function<bool()> daylightSaving;                // the main window's box
    std::function<void(const QString&)> showStatusLine;  // the main window's status bar
    std::function<void()> clearDataScreens;              // "Limpar Telas" of "Editar Dados"
    std::function<void()> openMfdRegistration;           // "Cadastro MFD"
    std::function<void()> hidden;                        // the window was hidden
};

// "Intervenção Técnica": the PC and printer clocks side by side, the clock adjustment, the
// ECF number and the configuration clearing; in technical intervention mode also the MFD
// registration. Every operation but the clock adjustment needs a successful adjustment
// during the same showing. Exchanges run on a worker holding the link's turn.
class TfmIntervencao final : public QWidget {
    Q_OBJECT

  public:
    TfmIntervencao(Session& session, QWidget& opener, ClockDisplay& clock, InterventionHooks hooks);
    ~TfmIntervencao() override;

    bool clockAdjusted() const { return clockAdjusted_; }
    // The FS 'M' 201 mask the check boxes give.
    std::string clearMaskFromBoxes() const;
    // True while an exchange of this window runs on its worker.
    bool busy() const { return busy_.running(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // "Não existe impressora!" and the window hides; false then.
    bool printerPresent();
    // "Efetue um ajuste do relógio primeiro!" unless the clock was adjusted; false then.
    bool adjustedFirst();
    void adjustClock();
    void sendEcfNumber();
    void clearConfiguration();
    void startMfdRegistration();
    void leaveEcfNumber();
    void showEcfStatus();

    Session& session_;
    QWidget& opener_;
    ClockDisplay& clock_;
    InterventionHooks hooks_;
    std::unique_ptr<Ui::TfmIntervencao> ui_;
    bool clockAdjusted_ = false;
    bool showing_ = false;
    std::atomic<bool> stopReading_{false};  // the window hid: no further clock attempts
    BusyWork busy_;                         // last: waits for its worker before the rest goes
};

}  // namespace toolkr
