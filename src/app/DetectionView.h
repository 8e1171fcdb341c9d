#pragma once

#include <QString>

namespace toolkr {

// Link lamp states of the main window.
enum LinkLamp : int { LampRed = 0, LampYellow = 1, LampGreen = 2 };

// What printer detection and the monitor show. The main window implements it (queuing each
// call to the window thread); tests record the calls.
class DetectionView {
  public:
    virtual ~DetectionView() = default;

    // Start of a search: port, speed and port-type labels cleared; the model list holds only
    // "Detectando...", selected and disabled.
    virtual void showDetecting() = 0;
    virtual void showModelName(const QString& name) = 0;
    virtual void showPort(const QString& port, const QString& speed) = 0;
    virtual void showPortType(const QString& text) = 0;
    // No printer: port and speed cleared, the offline model list offered.
    virtual void showOffline() = 0;
    // The bank-table, authentication, check and sensor controls that only some models have.
    virtual void enableModelFeatures(int model) = 0;

    // Lamps (and the speed image with the green one); the status line when `statusValid`.
    virtual void ShowLinkState(int lamp, const QString& statusText, bool statusValid) = 0;
    virtual void ShowSearchButton(bool enabled) = 0;
    virtual void showStatusLine(const QString& text) = 0;
};

}  // namespace toolkr
