/*
 * A detection view whose every call does nothing, so a printer search can run where no window
 * shows its progress.
 */
#pragma once

#include "app/DetectionView.h"

namespace toolkr {

// For searches nobody watches (the command line).
class NullDetectionView final : public DetectionView {
  public:
    void showDetecting() override {}
    void showModelName(const QString&) override {}
    void showPort(const QString&, const QString&) override {}
    void showPortType(const QString&) override {}
    void showOffline() override {}
    void enableModelFeatures(int) override {}
    void ShowLinkState(int, const QString&, bool) override {}
    void ShowSearchButton(bool) override {}
    void showStatusLine(const QString&) override {}
};

}  // namespace toolkr
