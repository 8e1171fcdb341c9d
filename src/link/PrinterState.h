#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace toolkr {

// Model numbers as the rest of the tool compares them.
enum ModelNumber : int {
    ModelNone = 0,
    ModelKR11 = 1,
    ModelKR2400 = 2,
    ModelKR11Usb = 3,
    ModelKR35L = 4,
    ModelKR35H = 5,
    ModelKR35M = 6,
    ModelOrbe3 = 7,
    ModelOrbe1 = 8,
    ModelOrbe2 = 9,
};

// Port types of the connection (register 144).
enum PortType : int { PortFiscal = 0, PortUser = 1, PortUserUsb = 2 };

// What detection found out about the printer at the other end of the link.
struct PrinterInfo {
    int model = ModelNone;
    std::string modelCode;  // register 082 as answered
    std::string serialNumber = "????????";
    std::string firmwareText;  // "01.03.00"
    int firmwareVersion = 0;   // 10300
    std::string ecfNumber;     // register 107
    bool ecfNumberKnown = false;
    int portType = PortFiscal;
    std::string portTypeText;  // text of the main window's port-type label
    bool identified = false;
};

// Detection results, written by the detection thread and read by every window.
class PrinterState {
  public:
    PrinterInfo snapshot() const {
        std::lock_guard lock(mutex_);
        return info_;
    }
    void update(const std::function<void(PrinterInfo&)>& change) {
        std::lock_guard lock(mutex_);
        change(info_);
    }
    int model() const { return snapshot().model; }

    bool connected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }

  private:
    mutable std::mutex mutex_;
    PrinterInfo info_;
    std::atomic<bool> connected_{false};
};

}  // namespace toolkr
