/*
 * Holds the simulator's per-model traits in a fixed table and derives from it the serial numbers
 * each model reports. simModelTraits finds a model's row, and both serial builders take their
 * prefixes from that row.
 */
#include "sim/SimModels.h"

#include "link/PrinterState.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cctype>

namespace toolkr::sim {

namespace {

// The fiscal port answers '1' in register 144 on the older KR-11 family, '0' on the others.
constexpr std::array<SimModelTraits, 9> kTraits = {{
    {ModelKR11, "KV02", "010300", '1', "6013"},
    {ModelKR2400, "KV01", "010300", '1', "6013"},
    {ModelKR11Usb, "KV03", "010400", '1', "110"},
    {ModelKR35L, "KV04", "010400", '0', "120"},
    {ModelKR35H, "KV05", "010400", '0', "120"},
    {ModelKR35M, "KV06", "010400", '0', "120"},
    {ModelOrbe3, "KV07", "010400", '0', "110"},
    {ModelOrbe1, "KV08", "010400", '0', "120"},
    {ModelOrbe2, "KV09", "010400", '0', "120"},
}};

// Drops spaces and hyphens and uppercases the rest, so "kr-35 h" and "KR35H" compare equal.
std::string squeezed(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c != ' ' && c != '-') {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

// Pads on the left with zeros up to width; a number longer than width is kept whole, not cut.
std::string zeroPadded(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0')).toStdString();
}

}  // namespace

const SimModelTraits& simModelTraits(int modelNumber) {
    const auto* it = std::find_if(kTraits.begin(), kTraits.end(),
                                  [&](const SimModelTraits& t) { return t.number == modelNumber; });
    // A model number absent from the table falls back to the fifth row, the ModelKR35H one, so
    // callers always get traits.
    return it == kTraits.end() ? kTraits[4] : *it;
}

const ModelEntry* findSimModel(std::string_view name) {
    const std::string wanted = squeezed(name);
    // Only a single digit 1 to 9 is taken as a model number; "0" or "10" fall through to the name
    // match.
    if (wanted.size() == 1 && wanted[0] >= '1' && wanted[0] <= '9') {
        return modelByNumber(wanted[0] - '0');
    }
    for (const auto& model : kModels) {
        if (squeezed(model.name) == wanted) {
            return &model;
        }
    }
    return nullptr;
}

std::string simSerialNumber(int modelNumber) {
    const SimModelTraits& traits = simModelTraits(modelNumber);
    // For model 5 this is the prefix, "24BR0000", zeroPadded(1230005, 8) = "01230005" and a space:
    // 21 characters with a four-character prefix.
    return std::string(traits.serialPrefix) + "24BR0000" + zeroPadded(1230000 + modelNumber, 8) +
           " ";
}

std::string simMfdSerial(int modelNumber) {
    const SimModelTraits& traits = simModelTraits(modelNumber);
    std::string serial(traits.mfdPrefix);
    // The pad width tops the serial up to 20 characters: a four-character prefix leaves 16 digits,
    // a three-character one 17.
    serial += zeroPadded(4560000 + modelNumber, static_cast<int>(20 - serial.size()));
    return serial;
}

}  // namespace toolkr::sim
