#pragma once

#include <QString>

namespace toolkr::testing {

// The simulator's sample bank table (src/sim/samples/bancos.txt), which the tests load.
QString bankTableSample();

}  // namespace toolkr::testing
