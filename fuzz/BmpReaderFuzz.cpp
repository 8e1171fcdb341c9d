// The BMP reader of the logo: any bytes as a picture file. A valid picture gives a frame whose
// size field, length and checksum agree and which the upload check takes back.

#include "FuzzSupport.h"
#include "config/logo/LogoBitmap.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toolkr;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool promotional : {false, true}) {
        const BitmapConversion checked = ConvertBitmap(file, promotional, 1, true);
        const BitmapConversion converted = ConvertBitmap(file, promotional, 1, false);
        fuzz::require(checked.code == converted.code || converted.code == BitmapStructure,
                      "checking and converting disagree");
        fuzz::require(converted.code >= BitmapOk && converted.code <= BitmapSideSize,
                      "unknown code");
        fuzz::require(converted.frame.empty() == (converted.code != BitmapOk),
                      "a frame without success");
        if (converted.code == BitmapOk) {
            fuzz::require(converted.frame.size() <= kLargestUpload + 2, "frame too large");
            if (!promotional) {
                const QByteArray frame(reinterpret_cast<const char*>(converted.frame.data()),
                                       static_cast<qsizetype>(converted.frame.size()));
                fuzz::require(isLogoUpload(frame), "a converted picture fails the upload check");
            }
        }
    }
    return 0;
}
