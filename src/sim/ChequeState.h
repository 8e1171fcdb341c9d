#pragma once

// What the printer keeps of the check in hand: its settings as received, what was printed on
// it, and whether it expects one to be put in (ChequeCommands.cpp).

#include <string>

namespace toolkr::sim {

class SimState;

struct SimCheque {
    std::string bank;  // three digits
    std::string city;
    std::string date;  // "ddmmyyyy"
    std::string payee;
    std::string frontText;
    // From a check's settings until its back is printed or CAN: a status showing the station
    // empty then starts the wait after which --insert-after puts a check in.
    bool expecting = false;
    bool frontPrinted = false;  // on the check in the station: its back may follow
    // The last print was a back: once the check is out, nibble 5 bit 8 shows it until the
    // next check goes in.
    bool backPrinted = false;
    bool outAfterBack = false;  // a status saw the station empty since the back was printed
};

// Every status answer passes here first: the station's insertion timer for an expected check
// and the end of the back's exit signal once a new check is in.
void chequeStatusSeen(SimState& state);

}  // namespace toolkr::sim
