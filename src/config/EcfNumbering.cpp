/*
 * Computes the ECF number of each next printer in a run, turns a leftover "000" into "001" and
 * builds the name of each printer's configuration copy from its serial number.
 */
#include "config/EcfNumbering.h"

namespace toolkr {

namespace {
bool threeDigits(const QString& number) {
    if (number.size() != 3) {
        return false;
    }
    for (const QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}
}  // namespace

QString nextEcfNumber(const QString& number) {
    if (!threeDigits(number)) {
        return QStringLiteral("001");
    }
    // Adding 1000 keeps the leading zeros: "041" gives 1042, whose last three digits are "042".
    // "999" gives 2000, which becomes 1001, so the run goes on at "001".
    int next = 1000 + number.toInt() + 1;
    if (next == 2000) {
        next = 1001;
    }
    return QString::number(next).right(3);
}

QString ecfNumberOnLeave(const QString& number) {
    return number == QLatin1String("000") ? QStringLiteral("001") : number;
}

QString serialCopyName(const QString& serial) {
    qsizetype end = serial.size();
    while (end > 0 && serial[end - 1] == QLatin1Char(' ')) {
        --end;
    }
    return QStringLiteral("NS") + serial.left(end) + QStringLiteral(".c2k");
}

}  // namespace toolkr
