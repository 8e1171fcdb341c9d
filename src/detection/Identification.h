#pragma once

#include <string>

namespace toolkr {

class Link;
struct ModelEntry;

// The port type and the main window's text for the first character of register 144, by
// model. `changed` is false for a value that leaves both as they were.
struct PortTypeReading {
    bool changed = false;
    int portType = 0;
    const char* text = "";
};
PortTypeReading portTypeFor(int model, char registerValue);

// "010300" → "01.03.00" and 10300. Garbage (not six digits) gives "" and 0.
std::string firmwareText(const std::string& digits);
int firmwareNumber(const std::string& digits);

// Reads the model code (register 082) in the given wait mode; the model entry when the code
// is one of the family's, nullptr otherwise. The printer state's model is set on success.
const ModelEntry* IdentifyModel(Link& link, int waitMode);

// Reads serial number (078), firmware (083), ECF number (107) and port type (144) into the
// link's printer state.
void ReadPrinterIdentity(Link& link);

}  // namespace toolkr
