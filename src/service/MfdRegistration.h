#pragma once

// Registering a new MFD in the printer (FS 'M' 207), after the maker gave the password for it.

#include "link/Link.h"

#include <string>

namespace toolkr {
class Frame;
}

namespace CmdKR11 {

using toolkr::Link;

// FS 'M' 207 with the eight password characters: 12 bytes.
toolkr::Frame registerMfdFrame(const std::string& password);
// Sends it, waits a second (the printer writes its memory) and reads the answer: true, after
// "MFD Cadastrada!", when the printer registered the MFD; its refusal is shown otherwise.
bool RegisterMfd(Link& link, const std::string& password);

}  // namespace CmdKR11
