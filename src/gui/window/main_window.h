#pragma once
// TfFTPServerMain: the program's one window, an options window opened from
// the tray. It owns the FTP server and the tray menu, shows the shares, the
// live connections, the options and an about page, and is what the file
// handlers report to from their session threads.
#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/ftp_service.h"
#include "gui/tray/server_state.h"
#include "gui/tray/tray_balloon.h"
#include "gui/tray/tray_menu.h"
#include "binding/events.h"
#include "gui/window/about_page.h"
#include "gui/window/connections_page.h"
#include "gui/window/options_page.h"
#include "gui/window/page_list.h"
#include "gui/window/shares_page.h"

namespace gui {

enum Page : int { kSharesPage = 0, kConnectionsPage = 1, kOptionsPage = 2, kAboutPage = 3 };

class TfFTPServerMain : public QDialog, public binding::Events {
  Q_OBJECT

 public:
  // Create once, after the texts and the language list are ready, and keep
  // hidden; the server listens on port only after StartServer. Balloons go
  // to tray, which must outlive the window.
  TfFTPServerMain(app::AppState& state, gui::TrayBalloon& tray, std::optional<uint16_t> port = std::nullopt,
                  QWidget* parent = nullptr);

  // Starts listening; the engine's error (e.g. the port in use) reaches the
  // caller before the tray caption changes.
  void StartServer();
  // The start with the program. When the server cannot listen, the person
  // is told why in the window, open on the port to change, and the program
  // goes on with the server stopped; returns why, or "" once it listens.
  QString StartAtLaunch();
  // The first start says that the server runs, where clients find it, and
  // that the program now starts when the user logs in and how to stop that:
  // in a balloon, or without a tray in a note beside the window.
  void ShowFirstStartNote();
  // Hands the encryption settings to the server; a certificate that cannot
  // be used is told in a warning box, and TLS stays off.
  void ApplyTls();
  void StopServer();
  // The port the server listens on once started.
  uint16_t ListeningPort() const { return FTPServer.Port(); }
  std::string StartMessage() const { return FTPServer.StartMessage(); }
  const app::WebService& Web() const { return FTPServer.Web(); }
  // "ftp://ADDRESS:PORT/" of the main address; empty while stopped.
  QString MainAddress() const;
  // The same for the web side ("http://ADDRESS:PORT/"); empty while it is off.
  QString MainWebAddress() const;
  // What the tray, the first-start note and "Copy address" give: the FTP
  // address, and the web address on a line of its own.
  QString ShownAddresses() const;
  ServerState State() const;

  // Where the desktop has no tray: the window is the program's only face,
  // so closing it minimises it instead of hiding it.
  void SetWithoutTray(bool withoutTray) { withoutTray_ = withoutTray; }

  // The tray's Options command: shows the window on the Shares page, or
  // brings it forward when it is open. Returns at once: the tray and the
  // rest of the program stay usable while the window is open.
  void miOptionsClick();
  // The same for the About page.
  void miAboutClick();

  // Loads the shares file again, keeping the table's sort, and refills the
  // list when the window is open.
  void ReloadShares();
  // Takes the access settings over from the text settings file (a later
  // copy stored a new password), and shows them when the window is open.
  void ReloadAccess();

  // Set before showing: the window opens on the About page, else on Shares.
  bool ShowAboutPage = false;

  // Called from session threads: each posts its work to the window thread.
  void ClientLoggedIn(const std::string& user, const std::string& address) override;
  void ConnectionsChanged() override;
  void SharesChanged() override;
  void LogLineWritten() override;
  void AddressBanned(const std::string& address) override;
  void ListenFailed(const std::string& reason) override;

  PageList* const lvConfigMenu;
  QStackedWidget* const pcConfigMenu;
  SharesPage* const tsShares;
  ConnectionsPage* const tsConnections;
  OptionsPage* const tsOptions;
  AboutPage* const tsAbout;
  QPushButton* const bStartServer;  // starts or stops the server
  QPushButton* const bExit;
  QPushButton* const bOK;
  QPushButton* const bCancel;
  gui::TrayMenu* const TrayMenu;

 signals:
  // The tray's Exit: the window has closed, and the program is to end its
  // event loop (the program connects this to ending it).
  void ExitRequested();
  // The server started or stopped, or transfers began or ended (address as
  // MainAddress). The program shows it on the tray icon.
  void ServerStateChanged(gui::ServerState state, const QString& address);

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  void done(int result) override;

 private:
  void FormCreate();
  void ApplyTexts();
  void ApplyPageCaptions();
  void SelectPage(int page);
  void lvConfigMenuChange();
  void OpenOn(bool aboutPage);
  void bOKClick();
  // Shows the Options page with the box whose value is refused, and why.
  void Refuse(QLineEdit* box, const QString& why);
  void cbLangChange(int index);
  void miStartSharedClick();
  void miHelpClick();
  void miExitClick();
  void miCopyAddressClick();
  void ApplyServerCaptions();
  // Alt+letter shortcuts on the captions of the bottom buttons and each page.
  void ApplyMnemonics();
  void ReportState();
  void FocusPageList();
  // A document (help, README) with the desktop's program.
  void OpenDocument(const std::string& path);
  void ShowAddresses();

  app::AppState& state_;
  // A refill of the connections page is queued: further changes ride on it.
  std::atomic<bool> connections_refill_queued_{false};
  gui::TrayBalloon& tray_;
  bool withoutTray_ = false;
  bool exiting_ = false;
  ServerState reported_ = ServerState::kStopped;
  // Last: stopped, with every session ended, before the rest goes.
  app::FtpService FTPServer;
};

}  // namespace gui
