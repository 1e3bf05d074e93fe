#include "gui/tray/tray_notify_icon.h"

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

void DesktopNotifyIcon::Hide() { icon_.hide(); }

void DesktopNotifyIcon::ShowMessage(const QString& title, const QString& text, int timeoutMs) {
  icon_.showMessage(title, text, QSystemTrayIcon::Information, timeoutMs);
}

}  // namespace gui
