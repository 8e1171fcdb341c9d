#pragma once

#include "detection/Detector.h"

#include <QString>
#include <QStringList>

namespace toolkr {

class DetectionView;
class PrinterState;

// The entries of the model list when no printer answered, in their order.
QStringList offlineModelEntries();

// What choosing an entry of the offline model list means.
struct OfflineChoice {
    int model = 0;  // 0 for "MODELO..." or any text that names no model
    QString statusText;
    bool chequesEnabled = false;
};
OfflineChoice offlineModelChoice(const QString& entry);

// Shows that no printer was found: port and speed cleared, the offline model list, the status
// " MODO OFFLINE ", the search button enabled and the red lamp.
void ShowOfflineMode(DetectionView& view);

// The detector used until a printer search exists: it finds nothing and goes offline.
class OfflineDetector final : public Detector {
  public:
    OfflineDetector(PrinterState& printer, DetectionView& view) : printer_(printer), view_(view) {}
    void start() override;
    void stop() override {}

  private:
    PrinterState& printer_;
    DetectionView& view_;
};

}  // namespace toolkr
