#pragma once

#include <array>
#include <string_view>

namespace toolkr {

struct ModelEntry {
    std::string_view code;  // register 082
    int number;
    std::string_view name;
};

// The printer family, by model code.
inline constexpr std::array<ModelEntry, 9> kModels = {{
    {"010053", 1, "KR-11"},
    {"010054", 2, "KR-2400"},
    {"010058", 3, "KR-11 USB"},
    {"010059", 4, "KR-35 L"},
    {"010060", 5, "KR-35 H"},
    {"010061", 6, "KR-35 M"},
    {"010062", 7, "ORBE 3"},
    {"010063", 8, "ORBE 1"},
    {"010064", 9, "ORBE 2"},
}};

// Lookups; nullptr when nothing matches.
const ModelEntry* modelByCode(std::string_view code);
const ModelEntry* modelByName(std::string_view name);
const ModelEntry* modelByNumber(int number);

// The KR-11 and KR-2400 before firmware 01.04.00 lack the later commands: promotional
// bitmaps, the item legend and decimals, the item calculation.
bool earlyFirmware(int model, int firmwareVersion);

}  // namespace toolkr
