/*
 * Turns a StatusReading into the JSON object that --json prints. The nibbles become one hex
 * string. Each kBitKeys entry becomes a boolean under its key, read through statusBitSet. The last
 * fiscal record's date is rewritten in ISO 8601 when it parses, and the taxpayer numbers pass
 * through unchanged.
 */
#include "cli/StatusJson.h"

#include <QDateTime>

namespace toolkr {

namespace {

// The nibble and bit that statusBitSet is asked about, and the JSON key its answer is stored
// under.
struct BitKey {
    int nibble;
    int bit;
    const char* key;
};

// One key for each bit of kStatusBits; scripts read these, so they never change.
constexpr BitKey kBitKeys[] = {
    {1, 8, "mit"},
    {1, 2, "fiscalMemoryMissing"},
    {1, 1, "mfdMissing"},
    {2, 8, "fiscalMemoryFullOrFailed"},
    {2, 4, "mfdFullOrFailed"},
    {2, 1, "mfdNotStarted"},
    {3, 8, "noUserProgrammed"},
    {3, 2, "documentAfterZReduction"},
    {3, 1, "fiscalDayOpen"},
    {4, 8, "zReductionDoneToday"},
    {4, 4, "zReductionPending"},
    {7, 2, "documentOpen"},
    {9, 8, "blocked"},
    {9, 2, "awaitingClockAdjustment"},
    {11, 1, "cabinetOpened"},
    {12, 8, "printHeadOverheated"},
    {13, 4, "mfdDisconnected"},
    {13, 2, "fiscalMemoryDisconnected"},
    {13, 1, "workMemoryInconsistent"},
    {14, 2, "clockError"},
    {14, 1, "headerDamaged"},
};

}  // namespace

QJsonObject statusJson(const StatusReading& reading, bool cabinet) {
    QString nibbles;
    for (const std::uint8_t nibble : reading.nibbles) {
        // Each nibble adds one uppercase hex digit while it stays below 16, so 10 reads as "A".
        nibbles += QString::number(nibble, 16).toUpper();
    }
    QJsonObject bits;
    for (const BitKey& each : kBitKeys) {
        // This pair must match the cabinetOpened row of kBitKeys. The key is left out entirely
        // rather than reported false.
        if (each.nibble == 11 && each.bit == 1 && !cabinet) {
            continue;
        }
        bits.insert(QLatin1String(each.key), statusBitSet(reading.nibbles, each.nibble, each.bit));
    }
    // A text that does not fit this format is kept as the printer sent it.
    const QDateTime recorded =
        QDateTime::fromString(reading.lastFiscalRecord, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return {{QStringLiteral("nibbles"), nibbles},
            {QStringLiteral("bits"), bits},
            {QStringLiteral("lastFiscalRecord"),
             recorded.isValid() ? recorded.toString(Qt::ISODate) : reading.lastFiscalRecord},
            {QStringLiteral("cnpj"), reading.cnpj},
            {QStringLiteral("ie"), reading.ie},
            {QStringLiteral("im"), reading.im}};
}

}  // namespace toolkr
