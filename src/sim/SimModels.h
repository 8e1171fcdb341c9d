#pragma once

#include "link/Models.h"

#include <string>
#include <string_view>

namespace toolkr::sim {

// What tells one simulated model from another, besides its model code.
struct SimModelTraits {
    int number;                     // model number, as in link/Models.h
    std::string_view serialPrefix;  // "KV" and two digits: the first four serial characters
    std::string_view firmware;      // register 083 when none is given
    char portType;                  // register 144: the fiscal port of this model
    std::string_view mfdPrefix;     // the fixed start of the MFD serial number
};

const SimModelTraits& simModelTraits(int modelNumber);

// A model by name, forgiving about case, spaces and hyphens ("KR-35 H", "kr35h"), or by its
// number ("5"); nullptr when nothing matches.
const ModelEntry* findSimModel(std::string_view name);

// The serial number the simulator gives a model (register 078): "KV", two model digits, two
// digits, "BR0000", eight digits, then a space as the 21st character.
std::string simSerialNumber(int modelNumber);
// The MFD serial number, 20 digits behind the model's prefix.
std::string simMfdSerial(int modelNumber);

}  // namespace toolkr::sim
