/*
 * Builds a captioned push button under the parent and gives it an object name from a Latin-1
 * string.
 */
#include "ui/NamedControls.h"

#include <QPushButton>

namespace toolkr {

QPushButton* namedButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace toolkr
