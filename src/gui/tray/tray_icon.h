#pragma once
// The program's one tray icon: added once at start, removed at exit, and
// showing balloons that any thread may ask for. Mouse events on the icon open
// the options window (double click) or pop the tray menu up (right button).
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <string>

#include "gui/tray/server_state.h"
#include "gui/tray/tray_balloon.h"
#include "gui/tray/tray_menu.h"
#include "gui/tray/tray_notify_icon.h"

namespace gui {

inline constexpr char kTrayTitle[] = "Ambrel FTP Server";  // tip and balloon title

class TrayIcon final : public TrayBalloon {
 public:
  // Create on the window thread; it must outlive every thread that may still
  // call ShowBalloon.
  explicit TrayIcon(std::unique_ptr<TrayNotifyIcon> notifyIcon);

  // Window thread. The window is brought forward when the menu pops up; a
  // double click runs the menu's Options item.
  void AddTrayIcon(QWidget* window, TrayMenu* menu, const QIcon& icon);
  // Window thread. Does nothing when the icon is not added.
  void RemoveTrayIcon();
  // Window thread. The icon shows the state; the tip adds the address
  // clients connect to (none while stopped).
  void SetState(ServerState state, const QString& address);
  // False where the desktop has no notification area: the program must
  // then keep its window on the screen.
  bool Available() const { return notifyIcon_->Available(); }

  // Any thread. The text is cut to kMaxTextLength bytes and handed whole to
  // the window thread, which shows the balloons one at a time. Nothing is
  // shown while the icon is not added.
  void ShowBalloon(int timeoutMs, const std::string& text) override;

 private:
  void Activated(QSystemTrayIcon::ActivationReason reason);

  std::unique_ptr<TrayNotifyIcon> notifyIcon_;
  QObject windowThread_;  // receives the balloons posted from other threads
  std::atomic<bool> added_ = false;
  QPointer<QWidget> window_;
  QPointer<TrayMenu> menu_;
};

}  // namespace gui
