#pragma once

#include "link/StatusBits.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace toolkr {

class Link;

// One lamp of the status window and the status bit that lights it.
struct StatusLamp {
    std::string_view name;  // the lamp's object name
    int nibble;             // 1..14
    int bit;                // 8, 4, 2 or 1
};

// The status window's lamps in their order: Led01..Led20, then the cabinet lamp.
extern const std::array<StatusLamp, 21> kStatusLamps;
constexpr std::size_t kCabinetLamp = 20;

// The label of a lamp, as the status-bit table names it.
QString statusLampLabel(const StatusLamp& lamp);

// The KR-11 and the KR-2400 have no cabinet sensor.
bool modelHasCabinetLamp(int model);

// Which lamps the status digits light, in lamp order.
std::array<bool, kStatusLamps.size()> statusLamps(const StatusNibbles& nibbles);

// "ddmmyyyyhhmmss" (register 075, Windows-1252) as "dd/mm/yyyy hh:mm:ss". Any other text is
// returned as the printer sent it, so a silent printer's "9" shows as "9".
QString fiscalRecordDateText(std::string_view registerText);

// Everything the status window shows, read once.
struct StatusReading {
    bool answered = false;  // false: no status answer came, nothing else was read
    // false: a register's answer did not come whole; it reads "9", the silent printer's filler
    bool complete = false;
    StatusNibbles nibbles{};
    std::array<bool, kStatusLamps.size()> lamps{};
    QString lastFiscalRecord;  // register 075
    QString cnpj;              // register 090, first 18 characters
    QString ie;                // register 091, first 20 characters
    QString im;                // register 092, first 20 characters
};

// Polls the status and, when the printer answered, reads registers 075, 090, 091 and 092.
// Runs four exchanges on the link; up to 6 s each when the printer is silent.
StatusReading ReadFiscalStatus(Link& link);

}  // namespace toolkr
