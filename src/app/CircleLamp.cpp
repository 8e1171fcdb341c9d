/*
 * Paints a round lamp in one colour, centred in the widget. Setting the colour repaints the widget
 * only when the colour actually changes.
 */
#include "app/CircleLamp.h"

#include <QPainter>

#include <algorithm>

namespace toolkr {

CircleLamp::CircleLamp(QWidget* parent) : QWidget(parent) {}

void CircleLamp::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    update();
}

void CircleLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(color_);
    // The side is one less than the smaller dimension so the one-pixel outline stays inside. A
    // 16x20 widget gives side 15, drawn at (0.5, 2.5).
    const int side = std::min(width(), height()) - 1;
    painter.drawEllipse(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side));
}

}  // namespace toolkr
