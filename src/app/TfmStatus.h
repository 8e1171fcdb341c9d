#pragma once

#include "detection/StatusReading.h"
#include "ui/BusyWork.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class TfmStatus;
}

namespace toolkr {

class CircleLamp;
class WindowOwner;
class Link;

// "Status Fiscais": the printer's status bits as lamps, the date of the last fiscal-memory
// record and the taxpayer's CNPJ, IE and IM, read once each time the window is shown.
//
// Create it without a parent: it disables the main window while it is visible, and a child
// of a disabled window would be disabled with it.
class TfmStatus : public QWidget {
    Q_OBJECT

  public:
    static constexpr QRgb kLampOff = 0xC0C0C0;  // silver
    static constexpr QRgb kLampOn = 0x00FF00;   // green

    explicit TfmStatus(Link& link);
    ~TfmStatus() override;

    // For the main window's status button: disables `mainWindow`, places this window 30 px
    // below and 10 px right of its top-left corner, turns every lamp silver, shows the window
    // and reads the printer (on a worker: up to 6 s per exchange when it is silent). Hiding
    // the window enables `mainWindow` again.
    void showFor(QWidget* mainWindow);

    // "Ler Impr.": polls the status and reads the registers on a worker; the window shows the
    // reading when it ends. When no status answer comes, nothing changes.
    void readPrinter();
    // While a reading runs the window neither reads again nor closes.
    bool reading() const { return busy_.running(); }

  protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void applyReading(const StatusReading& reading);

    std::unique_ptr<Ui::TfmStatus> ui_;
    Link& link_;
    std::array<CircleLamp*, kStatusLamps.size()> lamps_{};
    WindowOwner* owner_ = nullptr;  // a child of this window
    BusyWork busy_;                 // last: waits for its worker before the rest goes
};

}  // namespace toolkr
