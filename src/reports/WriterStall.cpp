/*
 * Parses a BYTES:MS setting and wraps a ReadoutSink so that writes pause on a clock after every
 * BYTES bytes.
 */
#include "reports/WriterStall.h"

#include <QStringList>

namespace toolkr {

// The text needs exactly one colon, a nonzero byte count (write takes the count modulo it) and a
// non-negative time. "4096:50" gives {4096, 50}, while "0:50" and "10:-1" give nothing.
std::optional<WriterStall> parseWriterStall(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    bool bytesOk = false;
    bool msOk = false;
    const qulonglong bytes = parts[0].toULongLong(&bytesOk);
    const qlonglong ms = parts[1].toLongLong(&msOk);
    if (!bytesOk || !msOk || bytes == 0 || ms < 0) {
        return std::nullopt;
    }
    return WriterStall{bytes, ms};
}

std::optional<WriterStall> writerStallFromEnvironment() {
    return parseWriterStall(qEnvironmentVariable("TOOLKR_WRITE_STALL"));
}

bool StallingSink::write(std::span<const std::uint8_t> bytes) {
    if (!inner_.write(bytes)) {
        return false;
    }
    sinceStall_ += bytes.size();
    // Say the limit is 1000 bytes. Writes of 600 then 700 sleep once and leave 300. A single write
    // of 2500 also sleeps only once, leaving 500.
    if (sinceStall_ >= stall_.everyBytes) {
        sinceStall_ %= stall_.everyBytes;
        clock_.sleepMs(stall_.ms);
    }
    return true;
}

}  // namespace toolkr
