/*
 * Decides which models have a document station, and keeps the station as stored flags plus timer
 * deadlines. present() works out what the insertion and removal timers have done by the given time
 * without changing anything. Each change first calls settle() to fold that result into the stored
 * flags, so a timed insertion or removal counts from its moment on, whoever looks first.
 */
#include "sim/DocumentStation.h"

namespace toolkr::sim {

namespace {
constexpr int kKr2400 = 2;
constexpr int kOrbe3 = 7;
constexpr int kFrontSlipFirmware = 10300;
}  // namespace

bool hasDocumentStation(int model) {
    return model == kKr2400 || model == kOrbe3;
}

bool takesFrontSlips(int model, int firmwareVersion) {
    return model == kOrbe3 || (model == kKr2400 && firmwareVersion >= kFrontSlipFirmware);
}

bool DocumentStation::present(std::int64_t nowMs) const {
    // A removal that is due wins over any insertion timer because it is checked first.
    if (removeAtMs_ && nowMs >= *removeAtMs_) {
        return false;
    }
    // For example, a hold at 3000 with insertAfter 1000 shows a document from 4000 onward.
    if (held_ && insertAfter_ && nowMs >= heldSinceMs_ + insertAfter_->count()) {
        return true;
    }
    if (checkAwaitedSinceMs_ && insertAfter_ &&
        nowMs >= *checkAwaitedSinceMs_ + insertAfter_->count()) {
        return true;
    }
    return present_;
}

void DocumentStation::settle(std::int64_t nowMs) {
    present_ = present(nowMs);
    if (removeAtMs_ && nowMs >= *removeAtMs_) {
        // Once the removal deadline has passed it is dropped, so a later insert is not undone by
        // it.
        removeAtMs_.reset();
    }
    if (present_) {
        checkAwaitedSinceMs_.reset();
    }
}

void DocumentStation::insert(std::int64_t nowMs) {
    settle(nowMs);
    present_ = true;
    removeAtMs_.reset();
    checkAwaitedSinceMs_.reset();
}

void DocumentStation::remove(std::int64_t nowMs) {
    settle(nowMs);
    present_ = false;
    removeAtMs_.reset();
    checkAwaitedSinceMs_.reset();
}

void DocumentStation::hold(std::uint8_t command, std::int64_t nowMs) {
    settle(nowMs);
    held_ = command;
    heldSinceMs_ = nowMs;
}

std::optional<std::uint8_t> DocumentStation::takeReady(std::int64_t nowMs) {
    settle(nowMs);
    // Without a held command, or while the station is still empty, nothing is taken and the hold
    // stays.
    if (!held_ || !present_) {
        return std::nullopt;
    }
    const std::uint8_t command = *held_;
    held_.reset();
    return command;
}

void DocumentStation::cancel() {
    held_.reset();
    jammed_ = false;
    checkAwaitedSinceMs_.reset();
}

void DocumentStation::awaitCheck(std::int64_t nowMs) {
    settle(nowMs);
    // Only the first empty status starts the wait, so repeated statuses do not push the insertion
    // later.
    if (!present_ && !checkAwaitedSinceMs_) {
        checkAwaitedSinceMs_ = nowMs;
    }
}

void DocumentStation::printed(std::int64_t nowMs) {
    settle(nowMs);
    if (removeAfter_) {
        removeAtMs_ = nowMs + removeAfter_->count();
    }
}

}  // namespace toolkr::sim
