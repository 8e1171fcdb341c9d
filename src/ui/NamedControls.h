#pragma once

// Controls built in code carry the object names the windows are known by: tests, the macro
// recorder and bug reports find them by name.

#include <QString>

class QPushButton;
class QWidget;

namespace toolkr {

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption);

}  // namespace toolkr
