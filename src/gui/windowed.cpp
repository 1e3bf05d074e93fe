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
#include "gui/desktop.h"
#include "gui/handed_requests.h"
#include "gui/qt_text.h"
#include "gui/tray/tray_notify_icon.h"
#include "gui/dialogs/share_dialog.h"
#include "gui/window/main_window.h"
#include "texts/texts.h"

namespace gui {

namespace {

// An /ADD when no copy runs: the dialog decides whether this copy runs.
platform::InstanceAnswer AddShareWithDialog(app::AppState& state, const std::string& folder) {
  gui::TfShares dialog(state.shares);
  dialog.setWindowTitle(QText(texts::TextKey::msgAddShare));
  dialog.ePath->setText(QString::fromStdString(folder));
  if (dialog.exec() == QDialog::Accepted) return {0, "Shared " + folder + " as \"" + dialog.eName->text().toStdString() + "\"."};
  return {1, "Not shared: the share dialog for " + folder + " was cancelled."};
}

// An error that ends the program, on standard error and in a box.
void ShowError(const std::exception& e) {
  std::fprintf(stderr, "%s\n", e.what());
  QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(e.what()));
}

}  // namespace

int RunWithWindow(int& argc, char** argv, const std::vector<app::ShareRequest>& requests, std::optional<uint16_t> port,
                  std::optional<uint16_t> web_port) {
  const app::EndSignals end_signals;  // before any thread starts
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  app::AppState state;
  state.webPortOverride = web_port;
  state.ReportSaveError = [](const std::string& message) {
    // The reason (the file and the system's words) under a line in the user's language.
    TheDesktop().Warning(nullptr, QApplication::applicationName(),
                         QText(texts::TextKey::msgSaveFailed) + "\n\n" + QString::fromLocal8Bit(message.c_str()));
  };
  app::StartupOutcome start;
  try {
    start = app::StartUp(state, requests, [&](const std::string& f) { return AddShareWithDialog(state, f); });
  } catch (const std::runtime_error& e) {
    ShowError(e);
    return 1;
  }
  if (!start.run) return start.exitCode;

  TrayIcon tray(std::make_unique<DesktopNotifyIcon>());  // outlives the window's sessions
  gui::TfFTPServerMain window(state, tray, port);
  window.ShowAboutPage = false;
  auto channel = std::make_unique<platform::InstanceChannelServer>(
      app::kInstanceSocketName,
      [&window, &state](int message, std::string payload, platform::InstanceChannelServer::Reply reply) {
        auto handle = [&window, &state, message, payload = std::move(payload), reply] {
          reply(HandleHandedRequest(window, state, message, payload));  // only now does the sending copy go on
        };
        QMetaObject::invokeMethod(&window, handle, Qt::QueuedConnection);
      });
  start.sharesLock.reset();  // copies waiting for this one may hand over now
  QObject::connect(&window, &gui::TfFTPServerMain::ExitRequested, &application, &QApplication::quit);
  QObject::connect(&window, &gui::TfFTPServerMain::ServerStateChanged,
                   [&tray](ServerState now, const QString& address) { tray.SetState(now, address); });
  tray.AddTrayIcon(&window, window.TrayMenu, TrayStateIcon(ServerState::kStopped));
  tray.SetState(ServerState::kStopped, {});
  // No notification area (e.g. a desktop without tray support): the window
  // is the only way to see and end the program.
  window.SetWithoutTray(!tray.Available());
  const QString refusal = window.StartAtLaunch();
  if (refusal.isEmpty()) {
    if (!window.Web().Problem().empty()) std::fprintf(stderr, "%s\n", window.Web().Problem().c_str());
    if (window.Web().Active()) std::printf("%s\n", window.Web().StartMessage().c_str());
    std::printf("%s\n", window.StartMessage().c_str());
    std::fflush(stdout);
    if (!tray.Available()) window.miOptionsClick();
    window.ShowFirstStartNote();
  } else {  // the window is open on the port to change
    std::fprintf(stderr, "%s\n", refusal.toLocal8Bit().constData());
  }
  QSocketNotifier end_notifier(end_signals.Fd(), QSocketNotifier::Read);
  QObject::connect(&end_notifier, &QSocketNotifier::activated, [&end_signals, &window] {
    end_signals.Wait();
    window.TrayMenu->miExit->trigger();
  });
  QApplication::exec();

  app::EndRun(state, [&window] { window.StopServer(); }, channel, [&tray] { tray.RemoveTrayIcon(); });
  return 0;
}

}  // namespace gui
