#pragma once
// Icons drawn in code on a square grid, rendered for normal and high-density
// screens so that neither is scaled from the other.
#include <QIcon>
#include <QPainter>
#include <functional>

namespace gui {

using Drawing = std::function<void(QPainter&)>;

QIcon DrawnIcon(int gridSize, const Drawing& draw);

QPen RoundPen(const QColor& color, qreal width);

}  // namespace gui
