/*
 * Builds the progress label of a readout window. Each update records a (time, bytes) sample and
 * trims the older ones, so the rate covers about the last five seconds instead of the whole run.
 * While draining, only the byte count is shown.
 */
#include "reports/ReadoutProgressText.h"

#include <QLocale>

namespace toolkr {

// Negative times show as zero, and hours do not wrap: 3723500 ms gives "01:02:03".
QString durationText(std::int64_t ms) {
    const std::int64_t seconds = std::max<std::int64_t>(0, ms / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString ReadoutProgressText::update(std::int64_t nowMs, const ReadoutProgress& progress) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    samples_.emplace_back(nowMs, progress.bytes);
    // At least two samples are kept, and the front becomes the newest one that is five seconds or
    // more old. With samples at 0, 2000, 6000 and 7000 and now at 7000, only 0 is dropped, so the
    // rate spans 2000 to 7000.
    while (samples_.size() > 2 && nowMs - samples_[1].first >= kRateWindowMs) {
        samples_.pop_front();
    }
    if (progress.draining) {
        return QStringLiteral("Interrompido: aguardando o fim do envio da impressora... (%1 bytes)")
            .arg(brazil.toString(static_cast<qulonglong>(progress.bytes)));
    }
    const std::int64_t spanMs = nowMs - samples_.front().first;
    // On the first call the span is zero, so the rate shows 0.0.
    const double rate = spanMs > 0 ? static_cast<double>(progress.bytes - samples_.front().second) *
                                         1000.0 / static_cast<double>(spanMs)
                                   : 0.0;
    const std::int64_t elapsed = nowMs - startMs_;
    QString text = QStringLiteral("Recebidos: %1 bytes   %2 kB/s   Tempo: %3")
                       .arg(brazil.toString(static_cast<qulonglong>(progress.bytes)),
                            brazil.toString(rate / 1000.0, 'f', 1), durationText(elapsed));
    if (progress.count > 0) {
        text += QStringLiteral("\nCOO %1 de %2").arg(progress.index).arg(progress.count);
        // Time left is known only here: the COOs done so far give the pace of the rest.
        if (progress.index > 1) {
            // COOs before the current one are done. At 60 s elapsed on COO 4 of 10, 7 remain at 20
            // s each, so 140 s, shown as "00:02:20". Index 1 has no pace yet and would divide by
            // zero.
            const std::int64_t left =
                elapsed * (progress.count - progress.index + 1) / (progress.index - 1);
            text += QStringLiteral("   Restante: %1").arg(durationText(left));
        }
    }
    return text;
}

}  // namespace toolkr
