/*
 * Gives a DetectionView whose every method does nothing, so detection code can run through the
 * same interface when no window shows its results.
 */
#pragma once

#include "detection/DetectionView.h"

namespace toolkr {

// For searches nobody watches (the command line).
class NullDetectionView final : public DetectionView {
  public:
    void ShowLinkState(int, const QString&, bool) override {}
    void ShowSearchButton(bool) override {}
    void ShowPort(const QString&) override {}
    void ShowSpeed(const QString&) override {}
    void ShowPortType(const QString&) override {}
    void ShowDetecting() override {}
    void ShowModelName(const QString&) override {}
    void ShowOfflineModels() override {}
    void EnableCheques(bool) override {}
    void ShowStatusLine(const QString&) override {}
};

}  // namespace toolkr
