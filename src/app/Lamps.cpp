/*
 * Draws the main window's lamp, speed gauge and search icon with antialiasing, each into a square
 * pixmap that starts fully transparent. This lets the pictures show over any background.
 */
#include "app/Lamps.h"

#include <QPainter>
#include <QRadialGradient>

namespace toolkr {

namespace {
QPixmap transparentPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}
}  // namespace

// The gradient centre is moved up and left by a sixth of the size to give a highlight. For size 18
// the circle is (1,1,16,16) with centre (9,9), so the light spot sits at (6,6) and the radius is
// 9.
QPixmap lampPixmap(const QColor& colour, int size) {
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 1, size - 2, size - 2);
    QRadialGradient shine(circle.center() - QPointF(size / 6.0, size / 6.0), size / 2.0);
    shine.setColorAt(0, colour.lighter(170));
    shine.setColorAt(1, colour.darker(130));
    painter.setBrush(shine);
    painter.setPen(QPen(colour.darker(200), 1));
    painter.drawEllipse(circle);
    return pixmap;
}

QPixmap speedPixmap(int size) {
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dial(2, 2, size - 4, size - 4);
    painter.setPen(QPen(Qt::darkBlue, 2));
    painter.setBrush(QColor(230, 236, 250));
    // Angles are in sixteenths of a degree, so this draws the upper half of the dial, from 0 to
    // 180 degrees.
    painter.drawPie(dial, 0, 180 * 16);
    painter.setPen(QPen(Qt::red, 2));
    // The needle runs from the dial's centre up and to the right, a third of the size across and a
    // quarter of it up.
    painter.drawLine(dial.center(), dial.center() + QPointF(size / 3.0, -size / 4.0));
    return pixmap;
}

QIcon searchIcon(int size) {
    QPixmap pixmap = transparentPixmap(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double lens = size * 0.55;
    painter.setPen(QPen(Qt::darkGray, size / 10.0));
    painter.setBrush(QColor(200, 225, 255));
    painter.drawEllipse(QRectF(2, 2, lens, lens));
    painter.setPen(QPen(Qt::black, size / 7.0, Qt::SolidLine, Qt::RoundCap));
    // The handle starts on the lens diagonal at 85% of the lens width, past its centre, and ends 3
    // pixels in from the far corner.
    painter.drawLine(QPointF(2 + lens * 0.85, 2 + lens * 0.85), QPointF(size - 3, size - 3));
    return QIcon(pixmap);
}

}  // namespace toolkr
