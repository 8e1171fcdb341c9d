#pragma once

// What the command families of the printer's coupons share.

#include <cstdint>

namespace toolkr::sim {

class SimState;

// The printer's open document follows the coupon: registers 046 and 056 hold its kind, and
// the other documents see it open ("CF", "CNF" or "CFBP").
void showKind(SimState& state);

// The refusal of a tax code: 01..16 need a programmed rate in register 125; 17..28 are the
// fixed entries. 0 when it can be sold under.
int taxCodeError(const SimState& state, std::int64_t code);

}  // namespace toolkr::sim
