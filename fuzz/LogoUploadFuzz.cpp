// The ".bin" upload check: any bytes as a file; an accepted upload is never larger than the
// largest logo and always starts with the logo command.

#include "FuzzSupport.h"
#include "config/logo/LogoBitmap.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolkr;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (isLogoUpload(file)) {
        fuzz::require(size <= kLargestUpload, "an accepted upload over the largest logo");
        fuzz::require(size >= 3 && data[0] == 0x1C && data[1] == 'M' && data[2] == 209,
                      "an accepted upload without the logo command");
    }
    return 0;
}
