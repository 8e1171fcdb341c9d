#pragma once

// The intervention window's operations besides the clock, widget-free: sending the ECF
// number and clearing parts of the printer's configuration. Exchanges run under the caller's
// link turn; refusals are shown through the link's messages.

#include "link/PrinterState.h"

#include <QString>

#include <string>

namespace toolkr {

class Link;

// The question before an MFD registration: for a damaged or full MFD only.
QString mfdRegistrationWarning();

// "Não existe impressora!" when no printer is connected; true when one is.
bool interventionPrinterPresent(Link& link);

// The parts a configuration clearing empties, one per check box.
struct ClearParts {
    bool ecfNumber = true;       // cbLimparNumECF
    bool header = true;          // cbLimparCliche
    bool taxRates = true;        // cbLimparAliq
    bool paymentMethods = true;  // cbLimparFP
    bool totalizers = true;      // cbLimparCNFNV
    bool reports = true;         // cbLimparRG
    bool all = false;            // cbTodos: every part, whatever the others say
};

// The six-character mask of FS 'M' 201, 'Z' for a part cleared, 'X' for one kept, in the
// order ECF number, header, tax rates, payment methods, totalizers, reports.
std::string clearMask(const ClearParts& parts);

// The main window's status line after the ECF number changed.
QString ecfStatusLine(const PrinterInfo& printer);

// Sends the ECF number (1 to 3 digits, zero-padded), then reads the firmware version
// (register 083) and the ECF number (107) into the link's printer state. False when the
// printer refused.
bool SendEcfNumber(Link& link, const std::string& number);

// Clears the parts in `mask`; unless `userChoosesLinkedMethods` ("-FP") the first linked
// payment method goes back to "02". Then the ECF number (107) is read into the link's
// printer state. False when the printer refused the clearing.
bool ClearPrinterConfiguration(Link& link, const std::string& mask, bool userChoosesLinkedMethods);

}  // namespace toolkr
