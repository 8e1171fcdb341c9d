#pragma once

#include <QString>

class QLabel;

namespace toolkr {

// Shows `text` in a fixed-width label, elided in the middle when it does not fit (a device
// path keeps its start and its end), and returns true when it was elided. The caller decides
// the tooltip: usually the whole text.
bool setElidedText(QLabel& label, const QString& text);

}  // namespace toolkr
