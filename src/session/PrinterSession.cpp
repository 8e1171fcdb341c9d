/*
 * Holds one printer's state, passing the seams on to its link and guarding the last document
 * numbers and the printer clock with one mutex.
 */
#include "session/PrinterSession.h"

namespace toolkr {

PrinterSession::PrinterSession(PortOpener& opener, Clock& clock, Messages& messages)
    : link(opener, clock, messages) {}

std::string PrinterSession::lastCoo() const {
    // Each getter returns a copy under the lock, so a caller never reads a value another thread is
    // halfway through writing.
    std::lock_guard lock(mutex_);
    return lastCoo_;
}

void PrinterSession::setLastCoo(const std::string& coo) {
    std::lock_guard lock(mutex_);
    lastCoo_ = coo;
}

std::string PrinterSession::lastCcdCoo() const {
    std::lock_guard lock(mutex_);
    return lastCcdCoo_;
}

void PrinterSession::setLastCcdCoo(const std::string& coo) {
    std::lock_guard lock(mutex_);
    lastCcdCoo_ = coo;
}

PrinterClock PrinterSession::printerClock() const {
    std::lock_guard lock(mutex_);
    return printerClock_;
}

void PrinterSession::setPrinterClock(const PrinterClock& value) {
    std::lock_guard lock(mutex_);
    printerClock_ = value;
}

}  // namespace toolkr
