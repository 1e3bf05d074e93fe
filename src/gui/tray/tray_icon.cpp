/*
 * Connects the notification icon to the window and its menu, and brings balloons from other
 * threads to the window thread. The atomic added flag gates balloons and removal. Mouse events
 * arrive through the callback set at construction and act on the menu given later.
 */
#include "gui/tray/tray_icon.h"

#include <QCursor>
#include <QMetaObject>

#include "gui/art/tray_images.h"
#include "gui/qt_text.h"
#include "platform/utf8.h"

namespace gui {

TrayIcon::TrayIcon(std::unique_ptr<TrayNotifyIcon> notifyIcon) : notifyIcon_(std::move(notifyIcon)) {
  notifyIcon_->OnActivated = [this](QSystemTrayIcon::ActivationReason reason) { Activated(reason); };
}

void TrayIcon::AddTrayIcon(QWidget* window, TrayMenu* menu, const QIcon& icon) {
  window_ = window;
  menu_ = menu;
  notifyIcon_->Show(icon, QString::fromUtf8(kTrayTitle));
  added_ = true;
}

void TrayIcon::SetState(ServerState state, const QString& address) {
  const QString tip = QString::fromUtf8(kTrayTitle) + "\n" +
                      (state == ServerState::kStopped ? QText(texts::TextKey::msgTipStopped) : address);
  notifyIcon_->SetLook(TrayStateIcon(state), tip);
}

void TrayIcon::RemoveTrayIcon() {
  // The exchange clears the flag and tells whether it was set, so a repeated call does nothing.
  if (!added_.exchange(false)) return;
  notifyIcon_->Hide();
}

void TrayIcon::ShowBalloon(int timeoutMs, const std::string& text) {
  if (!added_) return;
  // The copy travels with the posted call, so no other call can touch it.
  const QString whole = QString::fromStdString(platform::CutToBytes(text, kMaxTextLength));
  // Queued to the thread windowThread_ lives in, even when called from that thread, so the caller
  // never waits for the balloon.
  QMetaObject::invokeMethod(
      &windowThread_,
      [this, timeoutMs, whole] {
        // Tested again because the icon may have been removed while the call was queued.
        if (added_) notifyIcon_->ShowMessage(QString::fromUtf8(kTrayTitle), whole, timeoutMs);
      },
      Qt::QueuedConnection);
}

void TrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
  if (!menu_) return;
  if (reason == QSystemTrayIcon::DoubleClick) {
    menu_->miOptions->trigger();
  } else if (reason == QSystemTrayIcon::Context) {
    if (window_ && window_->isVisible()) {
      window_->raise();
      window_->activateWindow();
    }
    menu_->popup(QCursor::pos());
  }
}

}  // namespace gui
