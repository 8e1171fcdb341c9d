#pragma once

#include "link/StatusBits.h"

#include <array>

namespace toolkr {

// One lamp of the sensors window: the status bit behind it and whether it lights when the
// bit is set or when it is clear (the check and authentication sensors see paper as clear).
struct SensorLamp {
    const char* object;  // "LedPapel"
    const char* label;   // "Fim de Papel"
    int nibble;          // 1..14
    int bit;             // 8, 4, 2 or 1
    bool litWhenSet;
};

inline constexpr std::array<SensorLamp, 8> kSensorLamps = {{
    {"LedTampaTerm", "Tampa térm.", 9, 1, true},
    {"LedPapel", "Fim de Papel", 4, 1, true},
    {"LedPoucoPapel", "Pouco Papel", 4, 2, true},
    {"LedCheque", "Cheque", 5, 2, false},
    {"LedAutent", "Autenticação", 5, 1, false},
    {"LedGaveta", "Gaveta", 5, 8, true},
    {"LedTampaOKI", "Tampa OKI", 10, 4, true},
    {"LedGabinete", "Gabinete", 11, 2, true},
}};

inline constexpr std::size_t kCabinetSensorLamp = 7;

// Which lamps the status lights, in the order of kSensorLamps.
using SensorLampStates = std::array<bool, kSensorLamps.size()>;
SensorLampStates sensorLamps(const StatusNibbles& status);

// The cabinet sensor exists on every model but the KR-11 and the KR-2400.
bool cabinetLampShown(int model);

}  // namespace toolkr
