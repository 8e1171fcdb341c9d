/*
 * Writes each sent or received delivery as one line: timestamp, direction, hexadecimal form and
 * text form. A mutex keeps lines from several threads apart. The first failed write or flush is
 * stored in failure_, and after that nothing more is written.
 */
#include "link/TraceFile.h"

#include "link/TrafficText.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"

namespace toolkr {

TraceFile::TraceFile(Clock& clock, const QString& path) : clock_(clock), file_(path) {
    // Append keeps earlier traces. A failed open is left for isOpen and errorString to report, and
    // write then skips every line.
    file_.open(QIODevice::Append | QIODevice::Text);
}

void TraceFile::ShowSent(const std::uint8_t* bytes, std::size_t count) {
    write("TX", bytes, count, true);
}

void TraceFile::ShowReceived(const std::uint8_t* bytes, std::size_t count) {
    write("RX", bytes, count, false);
}

void TraceFile::write(const char* direction, const std::uint8_t* bytes, std::size_t count,
                      bool sent) {
    // The line is built before the lock is taken, so only the file access is serialized.
    const QString line = clock_.now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                         QLatin1Char(' ') + QLatin1String(direction) + QLatin1Char(' ') +
                         trafficHex(bytes, count) + QLatin1Char(' ') +
                         trafficText(bytes, count, sent) + QLatin1Char('\n');
    const QByteArray encoded = line.toUtf8();
    std::lock_guard lock(mutex_);
    // Flushing each line puts it on disk at once; once failure_ is set, the test stops here and
    // later lines are not tried.
    if (file_.isOpen() && failure_.isEmpty() &&
        (file_.write(encoded) != encoded.size() || !file_.flush())) {
        failure_ = fileWriteProblem(file_);
    }
}

QString TraceFile::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace toolkr
