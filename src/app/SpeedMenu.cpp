/*
 * Decides which entries of the speed menu are shown for the detected port type and model, and
 * which choice is a no-op.
 */
#include "app/SpeedMenu.h"

#include "link/PrinterState.h"

namespace toolkr {

// The fiscal port offers only 38400. The user port offers 115200 and 230400 for the KR11 USB model
// and 9600 up to 115200 for the others. The USB user port offers the two fastest speeds. Any other
// port type offers nothing.
bool speedOffered(int speed, int portType, int model) {
    const bool usbSpeeds = speed == 115200 || speed == 230400;
    switch (portType) {
        case PortFiscal:
            return speed == 38400;
        case PortUser:
            if (model == ModelKR11Usb) {
                return usbSpeeds;
            }
            return speed == 9600 || speed == 19200 || speed == 38400 || speed == 57600 ||
                   speed == 115200;
        case PortUserUsb:
            return usbSpeeds;
        default:
            return false;
    }
}

bool speedChoiceIgnored(int speed, int portType) {
    return speed == 38400 && portType == PortFiscal;
}

}  // namespace toolkr
