/*
 * Works out which document-window options apply from the model, the firmware and the
 * extra-item-controls flag; early firmware turns all three off, and item calculation also leaves
 * out two models.
 */
#include "fiscal/ModelFeatures.h"

#include "link/Models.h"
#include "link/PrinterState.h"

namespace toolkr {

FiscalModelFeatures fiscalModelFeatures(int model, int firmwareVersion, bool extraItemControls) {
    const bool early = earlyFirmware(model, firmwareVersion);
    FiscalModelFeatures features;
    features.promotionalBitmap = !early;
    features.itemLegendAndDecimals = extraItemControls && !early;
    features.itemCalculation =
        extraItemControls && !early && model != ModelKR11Usb && model != ModelKR35L;
    return features;
}

}  // namespace toolkr
