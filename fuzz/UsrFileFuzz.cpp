// The taxpayer ("usr") and MFD registration ("cmfd") data files: any bytes are read or refused
// with a message, and a file that was read writes back to bytes that read the same.

#include "FuzzSupport.h"
#include "service/UsrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const DataFile file : {DataFile::Taxpayer, DataFile::MfdRegistration}) {
        const UsrReadResult read = decodeUsrFile(bytes, file);
        if (!read.contents) {
            fuzz::require(!read.error.message.isEmpty() && !read.error.detail.isEmpty(),
                          "a refused file says why");
            continue;
        }
        fuzz::require(size == kUsrFileSize || size == kOldUsrFileSize || size == kOldestUsrFileSize,
                      "only the three sizes are read");
        QString problem;
        const auto written = encodeUsrFile(*read.contents, problem, file);
        if (!written) {
            continue;  // "MFDK11" names no model to write back
        }
        const UsrReadResult again = decodeUsrFile(*written, file);
        fuzz::require(again.contents.has_value(), "a written file reads back");
        for (const UsrField& field : usrFields(file)) {
            fuzz::require(again.contents->field(field.key) == read.contents->field(field.key),
                          "every field reads back");
        }
    }
    return 0;
}
