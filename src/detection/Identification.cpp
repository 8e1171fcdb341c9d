/*
 * Turns registers read over the link into printer identity. Register 082 gives the model; 078,
 * 083, 107 and 144 give the serial, firmware, ECF number and port type. Each parse checks its
 * input and falls back to an empty string, zero or no change. Results go into the link's printer
 * state through update(). ReadPrinterIdentity picks its port-type table by the model already held
 * there, which IdentifyModel sets.
 */
#include "detection/Identification.h"

#include "link/CmdKR11.h"
#include "link/Models.h"

#include <algorithm>

namespace toolkr {

PortTypeReading portTypeFor(int model, char registerValue) {
    // Only the low four bits count, so the character '0' (0x30) gives 0 and '1' gives 1.
    const int value = registerValue & 0x0F;
    switch (model) {
        case ModelKR11:
        case ModelKR2400:
            if (value == 0)
                return {true, PortUser, "Porta Usuário"};
            if (value == 1)
                return {true, PortFiscal, "Porta Fisco"};
            return {};
        case ModelKR11Usb:
            if (value == 0)
                return {true, PortUser, "Porta Usuário (USB)"};
            if (value == 1)
                return {true, PortFiscal, "Porta Fisco"};
            return {};
        // Every other model uses the reversed mapping, where 0 is the fiscal port and 2 means the
        // USB user port.
        default:
            if (value == 0)
                return {true, PortFiscal, "Porta Fisco"};
            if (value == 1)
                return {true, PortUser, "Porta Usuário (Serial)"};
            if (value == 2)
                return {true, PortUserUsb, "Porta Usuário (USB)"};
            return {};
    }
}

namespace {
bool sixDigits(const std::string& digits) {
    // Only the first six characters must be digits and the rest is ignored, so "0103001" gives
    // "01.03.00" and 10300.
    return digits.size() >= 6 && std::all_of(digits.begin(), digits.begin() + 6,
                                             [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::string firmwareText(const std::string& digits) {
    if (!sixDigits(digits)) {
        return {};
    }
    return digits.substr(0, 2) + "." + digits.substr(2, 2) + "." + digits.substr(4, 2);
}

int firmwareNumber(const std::string& digits) {
    return sixDigits(digits) ? std::stoi(digits.substr(0, 6)) : 0;
}

const ModelEntry* IdentifyModel(Link& link, int waitMode) {
    const std::string code = CmdKR11::ReadRegister(link, "082", static_cast<WaitMode>(waitMode));
    const ModelEntry* model =
        code.size() >= 6 ? modelByCode(std::string_view(code).substr(0, 6)) : nullptr;
    if (model != nullptr) {
        link.printer().update([&](PrinterInfo& info) {
            info.model = model->number;
            info.modelCode = std::string(model->code);
        });
    }
    return model;
}

void ReadPrinterIdentity(Link& link) {
    link.PurgePort();
    // substr cuts the serial to 21 characters and the ECF number to 3; shorter or empty answers
    // are kept whole.
    const std::string serial = CmdKR11::ReadRegister(link, "078").substr(0, 21);
    const std::string firmware = CmdKR11::ReadRegister(link, "083");
    const std::string ecf = CmdKR11::ReadRegister(link, "107").substr(0, 3);
    const std::string port = CmdKR11::ReadRegister(link, "144");
    link.printer().update([&](PrinterInfo& info) {
        info.serialNumber = serial;
        info.firmwareText = firmwareText(firmware);
        info.firmwareVersion = firmwareNumber(firmware);
        info.ecfNumber = ecf;
        info.ecfNumberKnown = true;
        // An empty answer is passed as '\0', which masks to 0 and so selects the first entry of
        // the model's table.
        const PortTypeReading reading = portTypeFor(info.model, port.empty() ? '\0' : port[0]);
        if (reading.changed) {
            info.portType = reading.portType;
            info.portTypeText = reading.text;
        }
        info.identified = true;
    });
}

}  // namespace toolkr
