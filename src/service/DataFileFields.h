#pragma once

#include <string>

class QLineEdit;
class QWidget;

namespace toolkr {

// The edit of a data-file field in a window: the control named after the field's key with
// its kind prefix ("me" for a masked edit, "ed" for a plain one), or null.
QLineEdit* dataFileField(const QWidget& window, const std::string& key);

}  // namespace toolkr
