#pragma once

// The KORVEN models this simulator plays, as the printers themselves tell them apart: the
// model code they answer in register 082, their serial numbers, the firmware they leave the
// factory with and the ports they can be wired through.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace toolkr::sim {

// A port a model can be wired through: the value register 144 answers for it (its first
// character's low four bits), the family's port type for it (0 fiscal port, 1 user port,
// 2 user port over USB) and its name.
struct PrinterPort {
    char registerValue;
    int portType;
    std::string_view name;
};

struct PrinterModel {
    int number;                     // 1..9, the family's model number
    std::string_view name;          // "KR-35 H"
    std::string_view code;          // register 082
    std::string_view serialPrefix;  // "KV" and two digits: the first four serial characters
    std::string_view mfdPrefix;     // the fixed start of the MFD serial number
    std::string_view firmware;      // register 083 as the printer leaves the factory
    // Below this firmware (register 083 as a number) a new line speed takes effect only
    // after the printer was switched off and on; 0 when it always takes effect at once.
    int speedWaitsForPowerCycleBelow;
    // The fiscal port first: the port a new printer reports.
    std::span<const PrinterPort> ports;
};

// The family, in model-number order.
extern const std::array<PrinterModel, 9> kPrinterModels;

// The model a printer is made as when none is named: the KR-35 H.
constexpr int kDefaultModel = 5;

// The model of `number`; the default model for a number outside the family.
const PrinterModel& printerModel(int number);

// A model by name, forgiving about case, spaces and hyphens ("KR-35 H", "kr35h"), or by its
// number ("5"); nullptr when nothing matches.
const PrinterModel* findSimModel(std::string_view name);

// The serial number the simulator gives a model (register 078): "KV", two model digits, two
// digits, "BR0000", eight digits, then a space as the 21st character.
std::string simSerialNumber(int modelNumber);
// The MFD serial number, 20 digits behind the model's prefix.
std::string simMfdSerial(int modelNumber);

}  // namespace toolkr::sim
