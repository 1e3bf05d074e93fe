#include "gui/art/banner_images.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "gui/art/tray_images.h"

namespace gui {
namespace {

constexpr char kProductName[] = "Ambrel FTP Server";

// A blue sky with soft hills, the program icon on the left and the product
// name beside it; everything scales with the height.
QPixmap Banner(int width, int height) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(width, height) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);

  QLinearGradient sky(0, 0, width, height);
  sky.setColorAt(0, QColor(0x12, 0x3a, 0x7d));
  sky.setColorAt(1, QColor(0x3d, 0x8b, 0xe8));
  p.fillRect(QRectF(0, 0, width, height), sky);
  p.setPen(Qt::NoPen);
  for (int hill = 0; hill < 3; ++hill) {
    QPainterPath path;
    const qreal top = height * (0.62 + 0.1 * hill);
    path.moveTo(0, height);
    path.lineTo(0, top + height * 0.1);
    path.cubicTo(width * 0.3, top - height * 0.15, width * 0.6, top + height * 0.25, width, top - height * 0.05);
    path.lineTo(width, height);
    p.setBrush(QColor(255, 255, 255, 22 + 12 * hill));
    p.drawPath(path);
  }

  const int icon = height * 2 / 3;
  const int margin = (height - icon) / 2;
  p.drawPixmap(margin + height / 8, margin, gui::ProgramIcon().pixmap(QSize(icon, icon), ratio));

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  const QString name = QString::fromLatin1(kProductName);
  const QRectF text(margin * 2 + height / 8 + icon, 0, width, height);
  // As large as the height asks for, as long as the name fits the width.
  for (int size = height / 4; size > 6; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(name) <= width - text.left() - margin) break;
  }
  p.setFont(font);
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(text.translated(1.5, 1.5), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setPen(Qt::white);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
  return pixmap;
}

}  // namespace

QPixmap DialogBand(int width) { return Banner(width, 97); }
QPixmap AboutLogo() { return Banner(440, 176); }

}  // namespace gui
