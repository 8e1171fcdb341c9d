/*
 * Passes every error box on, except repeats of the communication error inside one operation.
 */
#include "link/OperationMessages.h"

namespace toolkr {

namespace {
const QString kSilence = QStringLiteral("ERRO DE COMUNICAÇÃO!");
}

void OperationMessages::error(const QString& text, const QString& title) {
    if (text == kSilence && inOperation_) {
        // exchange returns the old value, so among racing threads only the first one sees false
        // and shows the box.
        if (silenceTold_.exchange(true)) {
            return;
        }
    }
    ForwardingMessages::error(text, title);
}

}  // namespace toolkr
