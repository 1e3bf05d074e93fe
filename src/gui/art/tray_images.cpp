/*
 * Paints the program icon, its tray variants and the menu pictures from vector shapes laid out on
 * a 16 × 16 grid. The public functions hand a drawing function to Render, which runs it once per
 * pixel size and gathers the pixmaps into one icon. Drawings share only the painter, and a helper
 * such as DrawDisc leaves its pen and brush set, so each shape sets what it needs before drawing.
 * Later shapes cover earlier ones, which is how rims and state marks work.
 */
#include "gui/art/tray_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace gui {
namespace {

using Drawing = void (*)(QPainter&);  // draws on a 16 × 16 grid

// Renders the drawing at the sizes desktops ask for most, so that no size is
// scaled from another.
QIcon Render(Drawing draw) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the grid to the pixmap: at 24 pixels the factor is 1.5, so a 0.8 wide outline comes out
    // 1.2 pixels wide.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    // Painting has to be finished before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

QPen RoundPen(const QColor& color, qreal width) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawDisc(QPainter& p, const QColor& light, const QColor& dark) {
  // The centre lies up and left of the disc's own (8, 8), so the light seems to come from there;
  // only the far lower right edge reaches the full dark colour.
  QRadialGradient fill(QPointF(6, 5), 10);
  fill.setColorAt(0, light);
  fill.setColorAt(1, dark);
  p.setPen(RoundPen(dark.darker(130), 0.8));
  p.setBrush(fill);
  // Radius 7.1 plus half the 0.8 pen makes 7.5, which leaves half a grid unit free on each side.
  p.drawEllipse(QPointF(8, 8), 7.1, 7.1);
}

// A blue tile with a folder and the two arrows of a transfer.
void DrawProgram(QPainter& p) {
  QLinearGradient tile(0, 0, 0, 16);
  tile.setColorAt(0, QColor(0x3d, 0x8b, 0xe8));
  tile.setColorAt(1, QColor(0x1a, 0x4f, 0xa8));
  p.setPen(RoundPen(QColor(0x12, 0x3a, 0x7d), 0.7));
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(0.6, 0.6, 14.8, 14.8), 3, 3);

  QPainterPath folder;
  folder.moveTo(2.6, 5.2);
  folder.lineTo(6.0, 5.2);
  folder.lineTo(7.0, 6.3);
  folder.lineTo(13.4, 6.3);
  folder.lineTo(13.4, 12.8);
  folder.lineTo(2.6, 12.8);
  folder.closeSubpath();
  p.setPen(RoundPen(QColor(0xa8, 0x70, 0x00), 0.6));
  p.setBrush(QColor(0xff, 0xc9, 0x3c));
  p.drawPath(folder);

  p.setPen(RoundPen(Qt::white, 1.3));
  p.drawLine(QPointF(6.2, 11.4), QPointF(6.2, 2.8));
  p.drawPolyline(QPolygonF({QPointF(4.4, 4.6), QPointF(6.2, 2.8), QPointF(8.0, 4.6)}));
  p.setPen(RoundPen(QColor(0x1f, 0x8f, 0x3a), 1.3));
  p.drawLine(QPointF(9.8, 4.0), QPointF(9.8, 11.6));
  p.drawPolyline(QPolygonF({QPointF(8.0, 9.8), QPointF(9.8, 11.6), QPointF(11.6, 9.8)}));
}

void DrawTick(QPainter& p) {
  const QPolygonF tick({QPointF(2.6, 8.6), QPointF(6.2, 12.2), QPointF(13.4, 3.8)});
  // The wide dark stroke goes first; the 2.0 stroke on top leaves a rim of 0.7 on either side.
  p.setPen(RoundPen(QColor(0x14, 0x5c, 0x1e), 3.4));
  p.drawPolyline(tick);
  p.setPen(RoundPen(QColor(0x3c, 0xb8, 0x4a), 2.0));
  p.drawPolyline(tick);
}

void DrawLetterI(QPainter& p) {
  DrawDisc(p, QColor(0x6a, 0xa8, 0xf5), QColor(0x1d, 0x5c, 0xc4));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 4.4), 1.25, 1.25);
  p.drawRoundedRect(QRectF(6.9, 6.5, 2.2, 6.3), 0.6, 0.6);
}

void DrawQuestionMark(QPainter& p) {
  DrawDisc(p, QColor(0xa0, 0x86, 0xf0), QColor(0x5b, 0x3c, 0xc0));
  QPainterPath hook;
  hook.moveTo(5.6, 6.0);
  hook.cubicTo(5.6, 2.9, 10.4, 2.9, 10.4, 5.9);
  hook.cubicTo(10.4, 7.7, 8.0, 7.8, 8.0, 9.8);
  p.setPen(RoundPen(Qt::white, 1.9));
  // DrawDisc left its gradient as the brush, and drawPath would fill the open hook with it.
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(8, 12.4), 1.15, 1.15);
}

void DrawStar(QPainter& p) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    // Even points are the tips and odd ones the notches between them. Starting at -90 degrees puts
    // the first tip straight up, at (8, 1.2).
    const qreal radius = i % 2 == 0 ? 7.4 : 3.0;
    const qreal angle = qDegreesToRadians(-90.0 + 36.0 * i);
    // The centre sits at 8.6 rather than 8 because the two lower tips reach only about 6 units
    // down, to 14.6, while the top one reaches 7.4 up; this balances the margins.
    star << QPointF(8 + radius * qCos(angle), 8.6 + radius * qSin(angle));
  }
  QLinearGradient fill(0, 1, 0, 15);
  fill.setColorAt(0, QColor(0xff, 0xe0, 0x5a));
  fill.setColorAt(1, QColor(0xf0, 0xa8, 0x00));
  p.setPen(RoundPen(QColor(0xa0, 0x62, 0x00), 0.8));
  p.setBrush(fill);
  p.drawPolygon(star);
}

// One walker seen from behind, mid-stride, hips at x; grow widens the
// strokes and the head (for a rim drawn beneath).
void DrawWalker(QPainter& p, qreal x, qreal scale, const QColor& color, qreal grow = 0) {
  // DrawWalkingAway calls this four times on one painter, so without the save and restore the
  // shifts and scales would add up.
  p.save();
  // The origin moves to just below the feet, so the figure's heights are negative and it shrinks
  // towards the ground rather than towards its middle.
  p.translate(x, 14.6);
  p.scale(scale, scale);
  p.setPen(RoundPen(color, 1.5 + grow));
  p.drawLine(QPointF(0.3, -9.8), QPointF(0, -5.6));                                  // body
  p.drawPolyline(QPolygonF({QPointF(-2.2, -6.3), QPointF(-1.2, -8.4), QPointF(0.3, -9.4)}));  // arm
  p.drawPolyline(QPolygonF({QPointF(2.4, -7.6), QPointF(1.5, -9.3), QPointF(0.3, -9.4)}));    // arm
  p.drawPolyline(QPolygonF({QPointF(-2.2, -0.4), QPointF(-1.2, -3.0), QPointF(0, -5.6)}));    // leg
  p.drawPolyline(QPolygonF({QPointF(2.3, -0.6), QPointF(1.4, -3.0), QPointF(0, -5.6)}));     // leg
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawEllipse(QPointF(0.4, -11.6), 1.55 + grow / 2, 1.55 + grow / 2);  // head
  p.restore();
}

void DrawWalkingAway(QPainter& p) {
  // A light rim under each walker keeps the dark figures visible in a dark menu.
  const QColor rim(0xf4, 0xf4, 0xf4);
  // Growing by 1.3 adds 0.65 to each side of a stroke, about 0.53 after the 0.82 scale. The
  // smaller walker is finished, rim and all, before the larger one, whose rim then separates the
  // two where they meet.
  DrawWalker(p, 4.4, 0.82, rim, 1.3);
  DrawWalker(p, 4.4, 0.82, QColor(0x9a, 0x2a, 0x2a));
  DrawWalker(p, 10.6, 1.0, rim, 1.3);
  DrawWalker(p, 10.6, 1.0, QColor(0x1f, 0x3f, 0x8a));
}

// A round mark in the lower right corner, over the program icon.
void DrawMark(QPainter& p, const QColor& colour) {
  p.setPen(RoundPen(Qt::white, 0.9));
  p.setBrush(colour);
  // With half the white pen the mark reaches 16.05, right to the edge of the grid.
  p.drawEllipse(QPointF(11.6, 11.6), 4.0, 4.0);
}

void DrawStopped(QPainter& p) {
  DrawProgram(p);
  DrawMark(p, QColor(0xc6, 0x28, 0x28));
  p.setPen(RoundPen(Qt::white, 1.6));
  // The round caps add 0.8 at each end, so the bar spans 9.1 to 14.1, inside the mark's 7.6 to
  // 15.6.
  p.drawLine(QPointF(9.9, 11.6), QPointF(13.3, 11.6));
}

void DrawTransferring(QPainter& p) {
  DrawProgram(p);
  DrawMark(p, QColor(0x1f, 0x8f, 0x3a));
  p.setPen(RoundPen(Qt::white, 1.2));
  p.drawLine(QPointF(9.8, 11.6), QPointF(13.4, 11.6));
  p.drawPolyline(QPolygonF({QPointF(11.9, 10.0), QPointF(13.5, 11.6), QPointF(11.9, 13.2)}));
}

}  // namespace

QIcon ProgramIcon() { return Render(DrawProgram); }

QIcon TrayStateIcon(ServerState state) {
  switch (state) {
    case ServerState::kStopped: return Render(DrawStopped);
    case ServerState::kTransferring: return Render(DrawTransferring);
    // Leaves the switch for the unmarked icon, which also serves any value without a case.
    case ServerState::kRunning: break;
  }
  return ProgramIcon();
}

QList<QIcon> TrayMenuImages() {
  QList<QIcon> images;
  // The order matters: PageImages in window_images.cpp takes the picture at index 1 for its last
  // page.
  for (Drawing draw : {DrawTick, DrawLetterI, DrawQuestionMark, DrawStar, DrawWalkingAway})
    images.append(Render(draw));
  return images;
}

}  // namespace gui
