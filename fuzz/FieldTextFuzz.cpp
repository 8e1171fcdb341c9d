// Text typed for a frame: what passes holds no byte 255 and no control character the field
// does not allow, and reads back as typed; what fails says why.

#include "FuzzSupport.h"
#include "link/FieldText.h"
#include "platform/Cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const LineBreaks breaks =
        size > 0 && (data[0] & 1) != 0 ? LineBreaks::Allowed : LineBreaks::Refused;
    const QString typed =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const FieldText field = encodeFieldText(typed, QStringLiteral("Campo"), breaks);
    if (!field.ok()) {
        fuzz::require(field.bytes.empty(), "a refused text sends nothing");
        return 0;
    }
    for (const char c : field.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        fuzz::require(byte != 0xFF, "no byte 255 in a field");
        const bool lineBreak = byte == '\r' || byte == '\n';
        fuzz::require(byte >= 0x20 || (lineBreak && breaks == LineBreaks::Allowed),
                      "no control character the field does not allow");
    }
    fuzz::require(fromCp1252(field.bytes) == typed, "what is sent reads back as typed");
    return 0;
}
