#pragma once

#include "sim/Answer.h"
#include "sim/Request.h"

namespace toolkr::sim {

class SimState;

// FS 'R' 201 with "022", "023" or "024": the detail-tape readouts. The memory read family
// hands these on; the answer streams through SimState::answerLater.
Bytes detailTapeReadout(SimState& state, const Request& request);

// True for the parameters of a detail-tape readout.
bool isDetailTapeReadout(const Request& request);

}  // namespace toolkr::sim
