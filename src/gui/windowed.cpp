#include "gui/windowed.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cstdio>

#include "app/app_state.h"
#include "app/end_signals.h"
#include "app/process_end.h"
#include "app/startup.h"
#include "gui/tray/tray_icon.h"
#include "gui/art/tray_images.h"
#include "gui/tray/tray_notify_icon.h"
#include "gui/dialogs/share_dialog.h"
#include "gui/window/main_window.h"
#include "texts/texts.h"

namespace gui {

namespace {

bool AddShareWithDialog(app::AppState& state, const std::string& folder) {
  gui::TfShares dialog(state.shares);
  dialog.setWindowTitle("Add share");
  dialog.ePath->setText(QString::fromStdString(folder));
  return dialog.exec() == QDialog::Accepted;
}

// A message from a later copy, on the window thread.
void HandleMessage(gui::TfFTPServerMain& window, int message) {
  if (message == app::WM_RELOADSHARES) {
    window.ReloadShares();
  } else if (message == app::WM_SHOWOPTIONS) {
    window.ShowAboutPage = false;
    window.miOptionsClick();  // modal: returns when the window is closed
  }
}

void ShowStartupBalloon(app::AppState& state, TrayIcon& tray) {
  if (!state.config.Get().StartupBaloon) return;
  tray.ShowBalloon(5000, texts::Text(texts::TextKey::msgStartupBaloon));
  state.config.Update([](settings::FTPServerConfig& c) { c.StartupBaloon = 0; });
}

}  // namespace

int RunWithWindow(int& argc, char** argv, const std::vector<std::string>& args, std::optional<uint16_t> port) {
  const app::EndSignals end_signals;  // before any thread starts
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  app::AppState state;
  app::StartupOutcome start = app::StartUp(state, args, [&](const std::string& f) { return AddShareWithDialog(state, f); });
  if (!start.run) return 0;

  TrayIcon tray(std::make_unique<DesktopNotifyIcon>());  // outlives the window's sessions
  gui::TfFTPServerMain window(state, tray, port);
  window.ShowAboutPage = false;
  std::unique_ptr<platform::InstanceChannelServer> channel;
  if (start.lock) {
    channel = std::make_unique<platform::InstanceChannelServer>(
        app::kInstanceSocketName, [&window](int message, platform::InstanceChannelServer::Reply reply) {
          auto handle = [&window, message, reply] {
            HandleMessage(window, message);
            reply();  // only now does the sending copy go on
          };
          QMetaObject::invokeMethod(&window, handle, Qt::QueuedConnection);
        });
  }
  QObject::connect(&window, &gui::TfFTPServerMain::ExitRequested, &application, &QApplication::quit);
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
  QSocketNotifier end_notifier(end_signals.Fd(), QSocketNotifier::Read);
  QObject::connect(&end_notifier, &QSocketNotifier::activated, [&end_signals, &window] {
    end_signals.Wait();
    window.TrayMenu->miExit->trigger();
  });
  QApplication::exec();

  bool stopped = true;
  try {
    window.StopServer();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    stopped = false;
  }
  channel.reset();
  state.SaveShares();
  state.SaveConfig();
  tray.RemoveTrayIcon();
  if (!stopped) app::EndProcessNow(0);
  return 0;
}

}  // namespace gui
