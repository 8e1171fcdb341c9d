// The logo answer of register 135: any bytes as a whole answer; a logo read from it has a
// width and height within the printer's limits and exactly its rows.

#include "FuzzSupport.h"
#include "config/logo/LogoTransfer.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolkr;
    const auto logo = CmdKR11::logoFromAnswer(std::span<const std::uint8_t>(data, size));
    if (logo) {
        fuzz::require(logo->width % 8 == 0 && logo->width >= 8 && logo->width <= kTopLogoWidth,
                      "width out of range");
        fuzz::require(logo->height >= 1 && logo->height <= kSideLogoHeight, "height out of range");
        fuzz::require(logo->rows.size() == static_cast<std::size_t>(logo->width / 8 * logo->height),
                      "rows do not match the size");
        const QByteArray bmp = bitmapFileBytes(logo->rows.data(), logo->width, logo->height);
        fuzz::require(bmp.size() >= 62, "a BMP without its header");
    }
    return 0;
}
