/*
 * Holds the table of the nine models and turns a model number, or a loosely typed name, into one
 * of its entries. Several entries share one port table through their span. The serial number
 * builders look the model up by number, so a number outside the family takes the default model's
 * prefixes while the number itself still goes into the digits.
 */
#include "sim/PrinterModels.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace toolkr::sim {

namespace {

// The older KR-11 family answers only fiscal ('1') or user ('0') port; on the KR-11 USB the
// user port is its USB one. The newer models number their ports fiscal, serial, USB.
constexpr PrinterPort kKr11Ports[] = {
    {'1', 0, "Porta Fisco"},
    {'0', 1, "Porta Usuário"},
};
// Differs from the KR-11 table only in the user port's name.
constexpr PrinterPort kKr11UsbPorts[] = {
    {'1', 0, "Porta Fisco"},
    {'0', 1, "Porta Usuário (USB)"},
};
constexpr PrinterPort kNewerPorts[] = {
    {'0', 0, "Porta Fisco"},
    {'1', 1, "Porta Usuário (Serial)"},
    {'2', 2, "Porta Usuário (USB)"},
};

// Only models 1 and 2 carry this threshold. Their factory firmware "010300", read as a number, is
// 10300, which is below it, so a new line speed on those two waits for a power cycle.
constexpr int kFirmwareWithLiveSpeedChange = 10400;

std::string squeezed(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // Drops spaces and hyphens and upper-cases the rest, so "kr-35 h" and "KR35H" both become
        // "KR35H". The cast to unsigned char keeps std::toupper defined for bytes above 127.
        if (c != ' ' && c != '-') {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

std::string zeroPadded(int value, int width) {
    // Left-pads with zeros, so (5, 3) gives "005". rightJustified does not truncate by default, so
    // a longer number stays whole.
    return QString::number(value).rightJustified(width, QLatin1Char('0')).toStdString();
}

}  // namespace

const std::array<PrinterModel, 9> kPrinterModels = {{
    {1, "KR-11", "010053", "KV02", "6013", "010300", kFirmwareWithLiveSpeedChange, kKr11Ports},
    {2, "KR-2400", "010054", "KV01", "6013", "010300", kFirmwareWithLiveSpeedChange, kKr11Ports},
    {3, "KR-11 USB", "010058", "KV03", "110", "010400", 0, kKr11UsbPorts},
    {4, "KR-35 L", "010059", "KV04", "120", "010400", 0, kNewerPorts},
    {5, "KR-35 H", "010060", "KV05", "120", "010400", 0, kNewerPorts},
    {6, "KR-35 M", "010061", "KV06", "120", "010400", 0, kNewerPorts},
    {7, "ORBE 3", "010062", "KV07", "110", "010400", 0, kNewerPorts},
    {8, "ORBE 1", "010063", "KV08", "120", "010400", 0, kNewerPorts},
    {9, "ORBE 2", "010064", "KV09", "120", "010400", 0, kNewerPorts},
}};

const PrinterModel& printerModel(int number) {
    const auto* it = std::find_if(kPrinterModels.begin(), kPrinterModels.end(),
                                  [&](const PrinterModel& m) { return m.number == number; });
    // An unknown number falls back to index kDefaultModel - 1 = 4, the KR-35 H entry.
    return it != kPrinterModels.end() ? *it : kPrinterModels[kDefaultModel - 1];
}

const PrinterModel* findSimModel(std::string_view name) {
    const std::string wanted = squeezed(name);
    const auto* it =
        std::find_if(kPrinterModels.begin(), kPrinterModels.end(), [&](const PrinterModel& m) {
            // Matches either the squeezed name or the plain decimal number. Digits pass through
            // squeezed unchanged, so "5" finds model 5.
            return squeezed(m.name) == wanted || std::to_string(m.number) == wanted;
        });
    return it == kPrinterModels.end() ? nullptr : &*it;
}

std::string simSerialNumber(int modelNumber) {
    const PrinterModel& model = printerModel(modelNumber);
    // For model 5 this gives "KV05" + "24BR0000" + "01230005" + " ", which is 21 characters.
    return std::string(model.serialPrefix) + "24BR0000" + zeroPadded(1230000 + modelNumber, 8) +
           " ";
}

std::string simMfdSerial(int modelNumber) {
    const PrinterModel& model = printerModel(modelNumber);
    std::string serial(model.mfdPrefix);
    // Pads to a total of 20 characters, prefix included. For prefix "120" the width is 17, giving
    // "120" + "00000000004560005".
    serial += zeroPadded(4560000 + modelNumber, static_cast<int>(20 - serial.size()));
    return serial;
}

}  // namespace toolkr::sim
