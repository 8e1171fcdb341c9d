// The simulated printer's reading of a barcode block over any bytes: it never reads past
// them, and what it prints keeps to the ranges it checks (width 2..5, height 50..200 or
// 50..80 vertical, data of a known symbology, never empty).

#include "FuzzSupport.h"
#include "sim/BarcodeText.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    if (size < 2) {
        return 0;
    }
    // The first byte picks the printer: model 1..9, below or at firmware 01.04.00.
    const int model = 1 + data[0] % 9;
    const int firmware = (data[0] & 0x80) != 0 ? 10400 : 10300;
    const std::vector<std::uint8_t> params(data + 1, data + size);
    sim::PrintedBarcode printed;
    const int error = sim::parseBarcode(params, model, firmware, printed);
    fuzz::require(error == 0 || error == 180 || error == 181 || error == 182 || error == 188,
                  "a refusal is one of the barcode codes");
    if (error != 0) {
        return 0;
    }
    fuzz::require(sim::isBarcodeBlock(params), "only a barcode block prints");
    fuzz::require(printed.width >= 2 && printed.width <= 5, "width in range");
    fuzz::require(printed.height >= 50 && printed.height <= (printed.vertical ? 80 : 200),
                  "height in range");
    fuzz::require(!printed.text.empty() && !printed.symbology.empty(), "something printed");
    fuzz::require(!(printed.vertical && (model == 1 || model == 2) && firmware < 10400),
                  "no vertical barcode on an early KR-11 or KR-2400");
    fuzz::require(!printed.describe().empty(), "the log line");
    return 0;
}
