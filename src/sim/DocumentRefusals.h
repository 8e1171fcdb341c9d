#pragma once

// Refusals every document command of the printer shares: another document is open, or the
// paper ran out.

#include "sim/PrinterErrors.h"
#include "sim/PrinterStatusBits.h"
#include "sim/SimState.h"

#include <string>

namespace toolkr::sim {

// "Fim de Papel": printing commands are refused while it shows.
inline constexpr PrinterStatusBit kStatusPaperOut{4, 1, "Fim de Papel"};

// The refusal of a document that needs none open, for the one that is ("CF", "CNF", "CCD",
// "RG", ...); 0 when none is.
inline int openDocumentError(const std::string& open) {
    if (open.empty()) {
        return kDocumentOk;
    }
    if (open == "CNF") {
        return kCnfOpen;
    }
    if (open == "RG") {
        return kReportOpen;
    }
    if (open == "CCD") {
        return kCcdOpen;
    }
    return kCfOpen;
}

inline int paperError(const SimState& state) {
    return state.statusBit(kStatusPaperOut) ? kPaperOut : kDocumentOk;
}

}  // namespace toolkr::sim
