/*
 * Runs the program with a tray icon and a window, from startup to the final save. RunWithWindow
 * blocks the end signals, builds the application and the shared state, then the tray, the window
 * and the message channel, and starts the server before it enters the event loop. Signals and
 * messages from later copies are both handled by that loop, and shares and settings are saved once
 * it ends.
 */
#include "app/windowed.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

#include "app/app_state.h"
#include "app/startup.h"
#include "app/tray_icon.h"
#include "app/tray_images.h"
#include "app/tray_notify_icon.h"
#include "shares/share_dialog.h"
#include "ui/main_window.h"
#include "ui/texts.h"

namespace app {

namespace {

// SIGINT and SIGTERM, blocked in every thread and read here on the window
// thread, end the program as the tray's Exit does.
class EndSignals {
 public:
  EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so one made before this call
    // could still take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
  }
  ~EndSignals() { ::close(fd_); }
  // Separate from the constructor because the exit action exists only once the window does. A
  // signal that comes earlier stays pending and is read when the loop runs.
  void OnSignal(QAction* exit) {
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, exit] {
      signalfd_siginfo info;
      // Takes the signal off the descriptor, which would otherwise stay readable and fire the
      // notifier again and again.
      [[maybe_unused]] ssize_t n = ::read(fd_, &info, sizeof info);
      exit->trigger();
    });
  }

 private:
  int fd_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

bool AddShareWithDialog(AppState& state, const std::string& folder) {
  shares::TfShares dialog(state.shares);
  dialog.setWindowTitle("Add share");
  dialog.ePath->setText(QString::fromStdString(folder));
  return dialog.exec() == QDialog::Accepted;
}

// A message from a later copy, on the window thread.
void HandleMessage(ui::TfFTPServerMain& window, int message) {
  if (message == WM_RELOADSHARES) {
    window.ReloadShares();
  } else if (message == WM_SHOWOPTIONS) {
    window.ShowAboutPage = false;
    window.miOptionsClick();  // modal: returns when the window is closed
  }
}

void ShowStartupBalloon(AppState& state, TrayIcon& tray) {
  if (!state.config.Get().StartupBaloon) return;
  tray.ShowBalloon(5000, ui::Text(ui::TextKey::msgStartupBaloon));
  // Cleared after the first showing; RunWithWindow saves the config when it ends normally.
  state.config.Update([](FTPServerConfig& c) { c.StartupBaloon = 0; });
}

}  // namespace

int RunWithWindow(int& argc, char** argv, const std::vector<std::string>& args, uint16_t port) {
  EndSignals end_signals;  // before any thread starts
  QApplication application(argc, argv);
  // The program lives on in the tray, so closing its last window must not end the event loop.
  QApplication::setQuitOnLastWindowClosed(false);
  AppState state;
  StartupOutcome start = StartUp(state, args, [&](const std::string& f) { return AddShareWithDialog(state, f); });
  if (!start.run) return 0;

  TrayIcon tray(std::make_unique<DesktopNotifyIcon>());  // outlives the window's sessions
  ui::TfFTPServerMain window(state, tray, port);
  window.ShowAboutPage = false;
  std::unique_ptr<platform::InstanceChannelServer> channel;
  if (start.lock) {
    channel = std::make_unique<platform::InstanceChannelServer>(
        kInstanceSocketName, [&window](int message, platform::InstanceChannelServer::Reply reply) {
          auto handle = [&window, message, reply] {
            HandleMessage(window, message);
            reply();  // only now does the sending copy go on
          };
          // Queued, so the handler runs in the window's thread whichever thread calls this, and a
          // message that comes before exec waits for the loop.
          QMetaObject::invokeMethod(&window, handle, Qt::QueuedConnection);
        });
  }
  QObject::connect(&window, &ui::TfFTPServerMain::ExitRequested, &application, &QApplication::quit);
  tray.AddTrayIcon(&window, window.TrayMenu, ProgramIcon());
  ShowStartupBalloon(state, tray);
  try {
    window.StartServer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
    return 1;  // the settings file is not written
  }
  std::printf("Ambrel FTP Server listening on 0.0.0.0:%u\n", window.ListeningPort());
  std::fflush(stdout);
  end_signals.OnSignal(window.TrayMenu->miExit);
  QApplication::exec();

  // The event loop has ended, so a message queued from here on would find nothing to run it.
  channel.reset();
  state.SaveShares();
  state.SaveConfig();
  tray.RemoveTrayIcon();
  return 0;
}

}  // namespace app
