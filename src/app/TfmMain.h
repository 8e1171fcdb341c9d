#pragma once

#include "app/DetectionView.h"
#include "app/Detector.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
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

// The main window: the link state found by detection, the offline model choice, the
// printer's speed change, the one-second clock and the buttons that open every other window.
class TfmMain final : public QWidget, public DetectionView {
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
    void ShowStatusLine(const QString& text) override;

    // --- the one-second clock
    // Labels that receive the PC time, the printer time and their difference on every
    // tick; any may be null, and a label that is destroyed is dropped.
    void addClockLabels(QLabel* pcTime, QLabel* printerTime, QLabel* difference);
    // The windows that show the clocks enable the tick while they are shown and disable it
    // when hidden; it runs while at least one of them is shown.
    void enableClockTick();
    void disableClockTick();

    // --- other windows
    // What a button does to show its window: "btRelatorios", "btVisualizarCOM" (shows the
    // viewer or hides it), "btGravaUSR", "btProgLote", "btProgramacao", "btIntervencao",
    // "btCheques", "btSensores", "btFiscal", "btStatus". False for any other name.
    // "btGravaUSR", "btProgLote" and "btProgramacao" open only when a model is known;
    // "btIntervencao" disables itself first and its window enables it again.
    bool setWindowOpener(const QString& buttonName, std::function<void()> open);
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
    void openWindow(const QString& buttonName);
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
    std::map<QString, std::function<void()>> openers_;
    QPointer<QWidget> attachedWindow_;
};

}  // namespace toolkr
