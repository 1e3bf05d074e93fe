/*
 * Runs a drawing callback once per pixel density, on a transparent pixmap scaled to the caller's
 * grid, and collects the results in one icon.
 */
#include "gui/art/drawn_icon.h"

#include <QPixmap>

namespace gui {

QIcon DrawnIcon(int gridSize, const Drawing& draw) {
  QIcon icon;
  for (int ratio : {1, 2}) {
    QPixmap pixmap(gridSize * ratio, gridSize * ratio);
    pixmap.fill(Qt::transparent);
    {
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(ratio, ratio);
      draw(painter);
    }
    // Set only after painting: a painter opened on a ratio 2 pixmap would double the scale above
    // to 4.
    pixmap.setDevicePixelRatio(ratio);
    // The same picture on a selected row, not a tinted copy.
    icon.addPixmap(pixmap, QIcon::Normal);
    icon.addPixmap(pixmap, QIcon::Selected);
  }
  return icon;
}

QPen RoundPen(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace gui
