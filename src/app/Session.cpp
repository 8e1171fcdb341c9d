/*
 * The per-process session. Its document numbers and printer clock are read and written under one
 * mutex, so callers on different threads see whole values. Each getter returns a copy.
 */
#include "app/Session.h"

namespace toolkr {

// The link is built from the same opener, clock and message seams that the session keeps.
Session::Session(Clock& clockSeam, Messages& messageSeam, SettingsStore& settingsStore,
                 PortOpener& opener)
    : clock(clockSeam),
      messages(messageSeam),
      settings(settingsStore),
      link(opener, clockSeam, messageSeam) {}

std::string Session::lastCoo() const {
    std::lock_guard lock(mutex_);
    return lastCoo_;
}

void Session::setLastCoo(const std::string& coo) {
    std::lock_guard lock(mutex_);
    lastCoo_ = coo;
}

std::string Session::lastCcdCoo() const {
    std::lock_guard lock(mutex_);
    return lastCcdCoo_;
}

void Session::setLastCcdCoo(const std::string& coo) {
    std::lock_guard lock(mutex_);
    lastCcdCoo_ = coo;
}

PrinterClock Session::printerClock() const {
    std::lock_guard lock(mutex_);
    return printerClock_;
}

void Session::setPrinterClock(const PrinterClock& value) {
    std::lock_guard lock(mutex_);
    printerClock_ = value;
}

}  // namespace toolkr
