// The configuration file: any bytes are read or refused with a message; a file that was read
// writes back byte for byte, and a record rebuilt from its fields alone writes a file that
// reads the same fields.

#include "FuzzSupport.h"
#include "config/ConfigRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace toolkr;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ConfigReadResult read = decodeConfigRecord(bytes);
    if (!read.record) {
        fuzz::require(read.problem.startsWith(QStringLiteral("Arquivo de configuração inválido!")),
                      "a refused file says why");
        return 0;
    }
    fuzz::require(size == static_cast<std::size_t>(kConfigRecordSize), "only 1582 bytes are read");
    QString problem;
    const std::optional<QByteArray> written = encodeConfigRecord(*read.record, problem);
    fuzz::require(written.has_value(), "a file that was read can be written");
    fuzz::require(*written == bytes, "a file that was read writes back byte for byte");

    ConfigRecord fresh = *read.record;
    fresh.source.clear();
    const std::optional<QByteArray> rebuilt = encodeConfigRecord(fresh, problem);
    fuzz::require(rebuilt.has_value(), "the fields alone can be written");
    const ConfigReadResult again = decodeConfigRecord(*rebuilt);
    fuzz::require(again.record.has_value(), "a rebuilt file reads back");
    fresh.source = *rebuilt;
    const std::optional<QByteArray> third = encodeConfigRecord(*again.record, problem);
    fuzz::require(third.has_value() && *third == *rebuilt, "a rebuilt file is stable");
    fuzz::require(again.record->address == read.record->address &&
                      again.record->paymentMethods[6].name == read.record->paymentMethods[6].name &&
                      again.record->taxRates[15].rate == read.record->taxRates[15].rate &&
                      again.record->ecfNumber == read.record->ecfNumber,
                  "the fields survive a rebuild");
    return 0;
}
