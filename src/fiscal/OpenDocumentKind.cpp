/*
 * Reads the open-document kind from the first character of register 046 or 056.
 */
#include "fiscal/OpenDocumentKind.h"

#include "link/CmdKR11.h"

namespace toolkr {

char OpenDocumentKind(Link& link, bool forCancellation) {
    const std::string text = CmdKR11::ReadRegister(link, forCancellation ? "046" : "056");
    return text.empty() ? '\0' : text[0];
}

}  // namespace toolkr
