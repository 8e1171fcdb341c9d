// The taxpayer and MFD registration data files: any bytes are read or refused with a message,
// and a file that was read writes back to bytes that read the same.

#include "FuzzSupport.h"
#include "service/UsrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const UsrReadResult read = decodeUsrFile(bytes);
    if (!read.contents) {
        fuzz::require(!read.error.message.isEmpty() && !read.error.detail.isEmpty(),
                      "a refused file says why");
        return 0;
    }
    fuzz::require(size == kUsrFileSize || size == kOldUsrFileSize || size == kOldestUsrFileSize,
                  "only the three sizes are read");
    QString problem;
    const auto written = encodeUsrFile(*read.contents, problem);
    if (!written) {
        return 0;  // a model byte of "MFDK11" has no name to write back
    }
    const UsrReadResult again = decodeUsrFile(*written);
    fuzz::require(again.contents.has_value(), "a written file reads back");
    for (const UsrField& field : usrFields()) {
        fuzz::require(again.contents->field(field.key) == read.contents->field(field.key),
                      "every field reads back");
    }
    return 0;
}
