#include "gui/tray/tray_notify_icon.h"

#include <QTimer>

namespace gui {

DesktopNotifyIcon::DesktopNotifyIcon() {
  QObject::connect(&icon_, &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
    if (OnActivated) OnActivated(reason);
  });
}

void DesktopNotifyIcon::Show(const QIcon& icon, const QString& toolTip) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  icon_.setIcon(icon);
  icon_.setToolTip(toolTip);
  icon_.show();
}

void DesktopNotifyIcon::SetLook(const QIcon& icon, const QString& toolTip) {
  icon_.setIcon(icon);
  icon_.setToolTip(toolTip);
}

void DesktopNotifyIcon::Hide() { icon_.hide(); }

bool DesktopNotifyIcon::Available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void DesktopNotifyIcon::ShowMessage(const QString& title, const QString& text, int timeoutMs) {
  ShowMessageOnceDocked(title, text, timeoutMs, 25);
}

void DesktopNotifyIcon::ShowMessageOnceDocked(const QString& title, const QString& text, int timeoutMs,
                                              int triesLeft) {
  // A panel docks a new icon a moment after it is shown; until then the
  // icon has no place on the screen, or stands in the screen's top-left
  // corner where it was made. Never lost: after the wait it is shown anyway.
  const QRect place = icon_.geometry();
  const bool docked = !place.isEmpty() && place.topLeft() != QPoint(0, 0);
  if (icon_.isVisible() && !docked && triesLeft > 0) {
    QTimer::singleShot(200, &icon_, [=, this] { ShowMessageOnceDocked(title, text, timeoutMs, triesLeft - 1); });
    return;
  }
  icon_.showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
}

}  // namespace gui
