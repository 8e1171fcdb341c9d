#include "support/Samples.h"

namespace toolkr::testing {

// The checkout's path reaches this one file only, so every other test object stays the same
// in every checkout and ccache shares it.
QString bankTableSample() {
    return QStringLiteral(TOOLKR_SOURCE_DIR "/src/sim/samples/bancos.txt");
}

}  // namespace toolkr::testing
