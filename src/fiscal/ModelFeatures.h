#pragma once

namespace toolkr {

// What the document windows offer on the printer at hand.
struct FiscalModelFeatures {
    // Promotional bitmap on closings, management reports and card receipts.
    bool promotionalBitmap = true;
    // INMETRO legend and quantity decimals of the next item (only with "-VI").
    bool itemLegendAndDecimals = false;
    // Rounding or truncation of the next item (only with "-VI").
    bool itemCalculation = false;
};

// The KR-11 and KR-2400 before firmware 01.04.00 have none of these; the KR-11 USB and the
// KR-35 L do not choose the calculation either.
FiscalModelFeatures fiscalModelFeatures(int model, int firmwareVersion, bool extraItemControls);

}  // namespace toolkr
