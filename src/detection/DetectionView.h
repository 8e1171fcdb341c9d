#pragma once

#include <QString>

namespace toolkr {

// The link lamp of the main window.
enum LinkLamp : int { LampRed = 0, LampYellow = 1, LampGreen = 2 };

// What printer detection shows in the main window. Every call may come from the detection
// worker: the main window applies it on the window thread, in the order of the calls.
class DetectionView {
  public:
    virtual ~DetectionView() = default;

    // Shows only the lamp `lamp` (the speed image with the green one); a valid status text
    // becomes the status line's text, an invalid one leaves the line as it is.
    virtual void ShowLinkState(int lamp, const QString& statusText, bool statusValid) = 0;
    // Enables or disables the search button.
    virtual void ShowSearchButton(bool enabled) = 0;

    // The port name ("COM3", empty to clear), the speed in bit/s ("" to clear) and the port
    // type text of the connection found.
    virtual void ShowPort(const QString& portName) = 0;
    virtual void ShowSpeed(const QString& speed) = 0;
    virtual void ShowPortType(const QString& text) = 0;

    // Start of a search: port, speed and port type cleared, the model list holding only
    // "Detectando...", disabled.
    virtual void ShowDetecting() = 0;
    // The model found, as the text of the (still disabled) model list.
    virtual void ShowModelName(const QString& name) = 0;
    // No printer: the model list offers the models by hand, first entry selected, enabled.
    virtual void ShowOfflineModels() = 0;
    // The checks button, usable only with the models that print checks.
    virtual void EnableCheques(bool enabled) = 0;
    // The status line alone, lamps untouched.
    virtual void ShowStatusLine(const QString& text) = 0;
};

}  // namespace toolkr
