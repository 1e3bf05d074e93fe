#pragma once
// The notification-area icon as the tray drives it: the desktop's one in the
// program, a recording one in tests. Used on the window thread only.
#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>

namespace gui {

class TrayNotifyIcon {
 public:
  virtual ~TrayNotifyIcon() = default;

  virtual void Show(const QIcon& icon, const QString& toolTip) = 0;
  // Changes the look of a shown icon.
  virtual void SetLook(const QIcon& icon, const QString& toolTip) = 0;
  virtual void Hide() = 0;
  // False where the desktop has no notification area at all.
  virtual bool Available() const = 0;
  virtual void ShowMessage(const QString& title, const QString& text, int timeoutMs) = 0;

  // Set by the tray; called for each mouse event on the icon.
  std::function<void(QSystemTrayIcon::ActivationReason)> OnActivated;
};

// The desktop's notification area. Where the desktop has none, the icon is
// simply not shown and the program goes on without it.
class DesktopNotifyIcon final : public TrayNotifyIcon {
 public:
  DesktopNotifyIcon();

  void Show(const QIcon& icon, const QString& toolTip) override;
  void SetLook(const QIcon& icon, const QString& toolTip) override;
  void Hide() override;
  bool Available() const override;
  // Waits (a few seconds at most) until the panel has docked the icon, so
  // that the balloon points at it instead of at a corner of the screen.
  void ShowMessage(const QString& title, const QString& text, int timeoutMs) override;

 private:
  void ShowMessageOnceDocked(const QString& title, const QString& text, int timeoutMs, int triesLeft);

  QSystemTrayIcon icon_;
};

}  // namespace gui
