/*
 * Draws the pictures for the window's pages, list columns and edit actions. Page drawings use a 32
 * unit grid and the others 16, and DrawnIcon renders each at two densities. Small helpers build
 * the larger pictures: DrawFolder serves both the shares page and the share symbols, and
 * DrawOutlined lies under the arrows, the plus and the cross. DrawnIcon gives each run a fresh
 * painter, so drawings may leave pen, brush and transform changed, but within one drawing the
 * order decides what covers what.
 */
#include "gui/art/window_images.h"

#include <QPainterPath>
#include <QtMath>

#include "gui/art/tray_images.h"
#include "gui/art/drawn_icon.h"

namespace gui {
namespace {

const QColor kFolderLight(0xff, 0xd8, 0x6b);
const QColor kFolderDark(0xe8, 0xa8, 0x1c);
const QColor kFolderEdge(0x9c, 0x6a, 0x00);

// A folder filling the box: its tab at the top left, its front lower down.
void DrawFolder(QPainter& p, const QRectF& box) {
  // The tab's height follows the box: the 22 unit folder of the shares page gets 3.96, the 10.5
  // unit one in the columns 1.89.
  const qreal w = box.width(), h = box.height(), tab = h * 0.18;
  QPainterPath back;
  back.moveTo(box.left(), box.top() + tab);
  back.lineTo(box.left(), box.top());
  back.lineTo(box.left() + w * 0.38, box.top());
  back.lineTo(box.left() + w * 0.46, box.top() + tab);
  back.lineTo(box.right(), box.top() + tab);
  back.lineTo(box.right(), box.bottom());
  back.lineTo(box.left(), box.bottom());
  back.closeSubpath();
  // The outline scales as well, about 1.57 wide for a height of 22 and 0.75 for 10.5.
  p.setPen(RoundPen(kFolderEdge, h / 14));
  p.setBrush(kFolderDark);
  p.drawPath(back);
  QLinearGradient front(box.topLeft(), box.bottomLeft());
  front.setColorAt(0, kFolderLight);
  front.setColorAt(1, kFolderDark);
  p.setBrush(front);
  // The front starts at almost twice the tab's height, which leaves a strip of the darker back
  // showing above it.
  p.drawRect(QRectF(box.left(), box.top() + tab * 1.9, w, h - tab * 1.9));
}

// Strokes drawn twice, a darker and wider one under the colour, so that they
// stand out on any background.
void DrawOutlined(QPainter& p, const QColor& color, qreal width, std::initializer_list<QPolygonF> strokes) {
  // The extra 2 gives a rim of 1 unit on each side whatever the width. All strokes are laid down
  // dark before any gets its colour, so the rim of one never cuts across the colour of another
  // where they cross.
  for (auto [pen, colour] : {std::pair{width + 2, color.darker(160)}, std::pair{width, color}}) {
    p.setPen(RoundPen(colour, pen));
    for (const QPolygonF& stroke : strokes) p.drawPolyline(stroke);
  }
}

// An arrow along a vertical line from y0 to y1 (the head at y1).
void DrawArrow(QPainter& p, qreal x, qreal y0, qreal y1, const QColor& color, qreal width) {
  // The sign puts the barbs behind the tip. Downwards from 8.5 to 14.5 at width 1.4, head is -2.24
  // and the barbs end at 12.26; upwards from 15 to 9 it is 2.24 and they end at 11.24.
  const qreal head = (y1 > y0 ? -1 : 1) * width * 1.6;
  DrawOutlined(p, color, width,
               {QPolygonF({QPointF(x, y0), QPointF(x, y1)}),
                QPolygonF({QPointF(x - head, y1 + head), QPointF(x, y1), QPointF(x + head, y1 + head)})});
}

const QColor kDownload(0x2e, 0xb8, 0x4a);
const QColor kUpload(0xf0, 0x6a, 0x1a);

void DrawSharesPage(QPainter& p) {
  DrawFolder(p, QRectF(2, 5, 28, 22));
  QRadialGradient badge(QPointF(21, 20), 9);
  badge.setColorAt(0, QColor(0x6a, 0xa8, 0xf5));
  badge.setColorAt(1, QColor(0x1d, 0x5c, 0xc4));
  p.setPen(RoundPen(QColor(0x12, 0x3a, 0x7d), 1));
  p.setBrush(badge);
  p.drawEllipse(QPointF(23, 22), 8, 8);
  p.setPen(RoundPen(Qt::white, 2));
  // Without this the badge's gradient would also fill the open curve of the arrow.
  p.setBrush(Qt::NoBrush);
  QPainterPath share;  // an arrow leaving the folder
  share.moveTo(19, 26);
  share.cubicTo(19, 21, 21.5, 19, 26.5, 19);
  p.drawPath(share);
  p.drawPolyline(QPolygonF({QPointF(24, 16.5), QPointF(26.8, 19), QPointF(24, 21.5)}));
}

void DrawMonitor(QPainter& p, const QRectF& screen) {
  p.setPen(RoundPen(QColor(0x30, 0x38, 0x44), 1.2));
  p.setBrush(QColor(0x5a, 0x64, 0x70));
  // The stand and foot come before the screen, whose outline then covers the joint.
  p.drawRect(QRectF(screen.center().x() - 1.5, screen.bottom(), 3, 3));
  p.drawRoundedRect(QRectF(screen.center().x() - 5, screen.bottom() + 3, 10, 2), 1, 1);
  QLinearGradient glass(screen.topLeft(), screen.bottomRight());
  glass.setColorAt(0, QColor(0x8c, 0xc8, 0xff));
  glass.setColorAt(1, QColor(0x1f, 0x5f, 0xc0));
  p.setBrush(glass);
  p.drawRoundedRect(screen, 1.5, 1.5);
}

void DrawConnectionsPage(QPainter& p) {
  QPen cable = RoundPen(QColor(0x2e, 0x9a, 0x40), 2);
  // Dash lengths count in pen widths, so 1.5 is 3 units here. The round caps add 1 at each end, so
  // dashes look 5 long with gaps of 1.
  cable.setDashPattern({1.5, 1.5});
  p.setPen(cable);
  p.setBrush(Qt::NoBrush);
  QPainterPath link;
  // Both ends of the cable lie where the monitors are drawn afterwards, the first under the left
  // one's stand and the second under the right one's screen, so that no loose end shows.
  link.moveTo(9, 16);
  link.cubicTo(9, 26, 23, 6, 23, 16);
  p.drawPath(link);
  DrawMonitor(p, QRectF(1, 3, 15, 11));
  DrawMonitor(p, QRectF(16, 14, 15, 11));
}

void DrawOptionsPage(QPainter& p) {
  QPainterPath gear;
  const QPointF centre(16, 16);
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth * 4; ++i) {
    // Four points make one tooth: of each group the middle two lie on the outer radius and the
    // others on the inner one.
    const qreal radius = (i % 4 == 1 || i % 4 == 2) ? 14.5 : 10.5;
    // Points are 11.25 degrees apart. The half step back puts the first tooth's outer corners at
    // 5.625 and 16.875 degrees, with the valley floor after it running from 28.125 to 39.375.
    const qreal angle = qDegreesToRadians(360.0 * (i - 0.5) / (kTeeth * 4));
    const QPointF point = centre + QPointF(radius * qCos(angle), radius * qSin(angle));
    if (i == 0)
      gear.moveTo(point);
    else
      gear.lineTo(point);
  }
  gear.closeSubpath();
  gear.addEllipse(centre, 4.5, 4.5);  // the hole, cut by the odd-even fill
  QLinearGradient metal(0, 2, 0, 30);
  metal.setColorAt(0, QColor(0xc8, 0xd2, 0xde));
  metal.setColorAt(1, QColor(0x60, 0x70, 0x84));
  p.setPen(RoundPen(QColor(0x34, 0x40, 0x50), 1.2));
  p.setBrush(metal);
  p.drawPath(gear);
}

void DrawTriangle(QPainter& p, bool pointingUp) {
  // y grows downwards, so the smaller value is the upper one.
  const qreal tip = pointingUp ? 5.5 : 10.5, base = pointingUp ? 10.5 : 5.5;
  p.setPen(RoundPen(QColor(0x50, 0x58, 0x64), 0.8));
  p.setBrush(QColor(0x80, 0x88, 0x94));
  p.drawPolygon(QPolygonF({QPointF(8, tip), QPointF(4, base), QPointF(12, base)}));
}

void DrawShare(QPainter& p, bool read, bool fullControl) {
  DrawFolder(p, QRectF(0.8, 2.5, 12.5, 10.5));
  // Alone, the download arrow stands at 13; with both flags set it moves left to 10.5 to make room
  // for the upload arrow at 13.6.
  if (read) DrawArrow(p, fullControl ? 10.5 : 13, 8.5, 14.5, kDownload, 1.4);
  if (fullControl) DrawArrow(p, 13.6, 15, 9, kUpload, 1.4);
}

void DrawPlus(QPainter& p) {
  DrawOutlined(p, QColor(0x2e, 0xa8, 0x44), 3.2,
               {QPolygonF({QPointF(8, 2.8), QPointF(8, 13.2)}), QPolygonF({QPointF(2.8, 8), QPointF(13.2, 8)})});
}

void DrawPencil(QPainter& p) {
  // The pencil is drawn upright around the origin with its point down. The 45 degree turn is
  // clockwise on screen and swings the point to the lower left, near (2.8, 13.2).
  p.translate(8, 8);
  p.rotate(45);
  p.setPen(RoundPen(QColor(0x5a, 0x40, 0x10), 0.8));
  p.setBrush(QColor(0xf5, 0xc0, 0x30));
  p.drawRect(QRectF(-2.2, -7, 4.4, 10));
  p.setBrush(QColor(0xe8, 0x80, 0x90));
  p.drawRect(QRectF(-2.2, -8.2, 4.4, 1.8));
  p.setBrush(QColor(0xf0, 0xd8, 0xb0));
  p.drawPolygon(QPolygonF({QPointF(-2.2, 3), QPointF(2.2, 3), QPointF(0, 7.4)}));
}

void DrawCross(QPainter& p) {
  DrawOutlined(p, QColor(0xd8, 0x30, 0x30), 2.8,
               {QPolygonF({QPointF(3.5, 3.5), QPointF(12.5, 12.5)}), QPolygonF({QPointF(12.5, 3.5), QPointF(3.5, 12.5)})});
}

}  // namespace

QList<QIcon> PageImages() {
  // Building the list renders every tray menu picture, though only the one at index 1 is kept.
  return {DrawnIcon(32, DrawSharesPage), DrawnIcon(32, DrawConnectionsPage), DrawnIcon(32, DrawOptionsPage),
          gui::TrayMenuImages()[1]};  // the tray's About picture
}

QList<QIcon> ColumnImages() {
  // In order: a blank picture, the triangle up and down, then the share with read alone, full
  // control alone, and both. The blank one is a real transparent icon of the same size, not a null
  // one.
  return {DrawnIcon(16, [](QPainter&) {}),
          DrawnIcon(16, [](QPainter& p) { DrawTriangle(p, true); }),
          DrawnIcon(16, [](QPainter& p) { DrawTriangle(p, false); }),
          DrawnIcon(16, [](QPainter& p) { DrawShare(p, true, false); }),
          DrawnIcon(16, [](QPainter& p) { DrawShare(p, false, true); }),
          DrawnIcon(16, [](QPainter& p) { DrawShare(p, true, true); })};
}

QIcon AddImage() { return DrawnIcon(16, DrawPlus); }
QIcon ChangeImage() { return DrawnIcon(16, DrawPencil); }
QIcon DeleteImage() { return DrawnIcon(16, DrawCross); }

}  // namespace gui
