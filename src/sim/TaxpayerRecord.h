#pragma once

// How the printer checks a taxpayer before it records one: its own statement of the CNPJ
// check digits and the states it knows, apart from the tool's.

#include "sim/Answer.h"
#include "sim/Request.h"

#include <string_view>

namespace toolkr::sim {

// The 14 digits of a CNPJ (punctuation skipped) carry their two check digits. The printer's
// own placeholder "11.111.111/1111-11" passes.
bool printerAcceptsCnpj(std::string_view text);

// One of the 27 Brazilian states by its two letters.
bool knownState(std::string_view letters);

// The ten letters A to J, each once.
bool gtPermutation(std::string_view code);

class SimState;

// FS 'R' 201 "0020000000": the MFD's serial number at answer bytes 12 to 31; silence when the
// printer is set not to answer it.
Bytes mfdSerialRead(SimState& state, const Request& request);

}  // namespace toolkr::sim
