#pragma once

#include "detection/DetectionView.h"
#include "detection/Detector.h"
#include "ui/ButtonHandlers.h"
#include "ui/ClockDisplay.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QTimer;

namespace Ui {
class TfmMain;
}

namespace toolkr {

class PortMap;
class Session;

// The main window's buttons that open another window.
enum class MainWindowButton {
    Relatorios,     // "btRelatorios"
    VisualizarCOM,  // "btVisualizarCOM": shows the viewer or hides it
    GravaUSR,       // "btGravaUSR": only with a known model
    ProgLote,       // "btProgLote": only with a known model
    Programacao,    // "btProgramacao": only with a known model
    Intervencao,    // "btIntervencao": disables itself first; its window enables it again
    Cheques,        // "btCheques"
    Sensores,       // "btSensores"
    Fiscal,         // "btFiscal"
    Status,         // "btStatus"
    Count
};

// The main window: the link state found by detection, the offline model choice, the
// printer's speed change, the one-second clock and the buttons that open every other window.
class TfmMain final : public QWidget, public DetectionView, public ClockDisplay {
    Q_OBJECT

  public:
    explicit TfmMain(Session& session, QWidget* parent = nullptr);
    ~TfmMain() override;

    // --- start-up
    // "V." plus the version, kept 15 pixels from the right edge.
    void setVersionLabel(const QString& text);
    // The daylight-saving box as the settings say; does not write the setting back.
    void setDaylightSaving(bool checked);
    bool daylightSaving() const;
    // Where the COMn names lead, shown next to the port; none shows no path.
    void setPortMap(const PortMap* map);

    // --- detection
    // Replaces the detector (stopping the old one). Until one is given, an offline detector
    // stands in.
    void setDetector(std::unique_ptr<Detector> detector);
    // A new search: the search button disabled, the running detector stopped, the link
    // closed and the detector started again.
    void StartDetection();
    // Shutdown: the running detector is stopped.
    void stopDetection();

    void ShowLinkState(int lamp, const QString& statusText, bool statusValid) override;
    void ShowSearchButton(bool enabled) override;
    void ShowPort(const QString& portName) override;
    void ShowSpeed(const QString& speed) override;
    void ShowPortType(const QString& text) override;
    void ShowDetecting() override;
    void ShowModelName(const QString& name) override;
    void ShowOfflineModels() override;
    void EnableCheques(bool enabled) override;
    // Hears the bank-table rule of detection (on the window thread) for the controls of other
    // windows that follow it.
    void setChequesListener(std::function<void(bool enabled)> listener) {
        chequesListener_ = std::move(listener);
    }
    void ShowStatusLine(const QString& text) override;

    // --- the one-second clock
    void addClockLabels(QLabel* pcTime, QLabel* printerTime, QLabel* difference) override;
    void enableClockTick() override;
    void disableClockTick() override;

    // --- other windows
    // What a button does to show its window.
    void setWindowOpener(MainWindowButton button, std::function<void()> open);
    bool hasWindowOpener(MainWindowButton button) const { return openers_.has(button); }
    // "btIntervencao" disables itself when clicked; its window enables it again on hiding.
    void enableInterventionButton();
    // A window kept at the main window's left edge, directly below it, while it is visible.
    void setAttachedWindow(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct ClockLabels {
        QPointer<QLabel> pcTime;
        QPointer<QLabel> printerTime;
        QPointer<QLabel> difference;
    };

    void buildSpeedMenu();
    void showSpeedMenu();
    void chooseSpeed(int speed);
    void chooseModel(int index);
    void onClockTick();
    void openWindow(MainWindowButton button);
    void followWithAttachedWindow();
    // Runs `work` now on the window thread, or queues it there from any other thread.
    void onWindowThread(std::function<void()> work);

    Session& session_;
    std::unique_ptr<Ui::TfmMain> ui_;
    QMenu* speedMenu_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    const PortMap* portMap_ = nullptr;
    std::unique_ptr<Detector> detector_;
    bool restarting_ = false;
    int clockUsers_ = 0;
    std::vector<ClockLabels> clockLabels_;
    ButtonHandlers<MainWindowButton> openers_;
    QPointer<QWidget> attachedWindow_;
    std::function<void(bool)> chequesListener_;
};

}  // namespace toolkr
