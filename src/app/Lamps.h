#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace toolkr {

// The small pictures of the main window, drawn here so the tool needs no image files.
QPixmap lampPixmap(const QColor& colour, int size);
// The speed picture: a small gauge, shown next to the green lamp.
QPixmap speedPixmap(int size);
// The search button's picture: a magnifying glass.
QIcon searchIcon(int size);

}  // namespace toolkr
