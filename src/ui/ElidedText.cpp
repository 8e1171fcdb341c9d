/*
 * Fits the text into the label's content width by eliding its middle, and reports whether it was
 * shortened.
 */
#include "ui/ElidedText.h"

#include <QFontMetrics>
#include <QLabel>

namespace toolkr {

bool setElidedText(QLabel& label, const QString& text) {
    const int room = label.contentsRect().width();
    const QString shown = label.fontMetrics().elidedText(text, Qt::ElideMiddle, room);
    label.setText(shown);
    return shown != text;
}

}  // namespace toolkr
