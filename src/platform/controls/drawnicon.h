#pragma once

#include <QIcon>
#include <QSize>
#include <functional>

class QPainter;
class QPalette;

namespace controls {

// An icon the program draws itself, at each scale a screen may have (1×, 2×, 3×) so that
// it stays sharp at 200 %: `paint` draws in the icon's own units.
QIcon DrawnIcon(QSize size, const std::function<void(QPainter&)>& paint);

// True for a palette whose text stands light on a dark ground.
bool IsDark(const QPalette& palette);

} // namespace controls
