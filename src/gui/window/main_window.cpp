/*
 * Runs the main window and ties it to the FTP server, the tray and the stored settings. User
 * commands arrive as Qt signals on the window thread, while reports about sessions, shares and the
 * log are queued to that thread before they touch a widget. Each new showing loads the pages from
 * the stored settings, and bOKClick writes the edits back, so cancelling stores nothing. Starting
 * or stopping the server is followed by new captions, new addresses and a state report, in
 * StartServer and StopServer. Closing normally hides the window; without a tray it is minimized
 * instead.
 */
#include "gui/window/main_window.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>
#include <exception>

#include "app/connect_addresses.h"
#include "app/listen_error.h"
#include "app/startup.h"
#include "gui/tray/tray_icon.h"
#include "gui/art/tray_images.h"
#include "platform/autostart.h"
#include "platform/case_fold.h"
#include "platform/data_locations.h"
#include "platform/executable_path.h"
#include "gui/desktop.h"
#include "gui/mnemonics.h"
#include "texts/languages.h"
#include "gui/qt_text.h"
#include "gui/window/font_scale.h"

namespace gui {
namespace {

constexpr char kReadme[] = "README.md";
// Long enough to read where the server went instead of its port.
constexpr int kFallbackBalloonMs = 10000;
constexpr int kFirstStartBalloonMs = 10000;

// The help and the README lie together: beside the program in a build,
// in the documentation folder when installed.
std::string DocumentFolder() {
  // Keeps the slash, so a file name can be appended directly: "/a/b/help.html" gives "/a/b/".
  // Without a slash, rfind returns npos, adding 1 wraps to 0, and the folder is empty.
  const std::string& help = platform::Locations().helpFile;
  return help.substr(0, help.rfind('/') + 1);
}

// The language's help file where it is shipped, else the English one.
std::string HelpFile() {
  // The file name comes from the language's texts. One with a slash is refused, so a translation
  // can name a file in the document folder but not a path elsewhere.
  const std::string named = texts::Text(texts::TextKey::msgHelpFile);
  const std::string path = DocumentFolder() + named;
  const bool shipped = named.find('/') == std::string::npos && QFileInfo::exists(QString::fromStdString(path));
  return shipped ? path : platform::Locations().helpFile;
}

// The autostart entry starts this very executable.
bool StartsWithSession() {
  // No entry, or one that starts another executable, counts as not starting with the session.
  const std::optional<std::string> entry = platform::ReadAutostartEntry();
  return entry && platform::CompareNoCase(*entry, platform::ExecutablePath()) == 0;
}

}  // namespace

TfFTPServerMain::TfFTPServerMain(app::AppState& state, gui::TrayBalloon& tray, std::optional<uint16_t> port,
                                 QWidget* parent)
    : QDialog(parent),
      lvConfigMenu(new PageList(this)),
      pcConfigMenu(new QStackedWidget(this)),
      tsShares(new SharesPage(state, pcConfigMenu)),
      tsConnections(new ConnectionsPage(state.connections, pcConfigMenu)),
      tsOptions(new OptionsPage(state.config, state.log, pcConfigMenu)),
      tsAbout(new AboutPage(pcConfigMenu)),
      bStartServer(new QPushButton(this)),
      bExit(new QPushButton(this)),
      bOK(new QPushButton(this)),
      bCancel(new QPushButton(this)),
      TrayMenu(new gui::TrayMenu(this)),
      state_(state),
      tray_(tray),
      FTPServer(state, *this, port) {
  setWindowIcon(gui::ProgramIcon());
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setSizeGripEnabled(true);
  // The order here gives the page numbers. It has to match the captions in ApplyPageCaptions,
  // because SelectPage uses one number for both the list row and the stack.
  for (QWidget* page : {static_cast<QWidget*>(tsShares), static_cast<QWidget*>(tsConnections),
                        static_cast<QWidget*>(tsOptions), static_cast<QWidget*>(tsAbout)})
    pcConfigMenu->addWidget(page);

  auto* pages = new QHBoxLayout;
  pages->setSpacing(0);
  pages->addWidget(lvConfigMenu);
  pages->addWidget(pcConfigMenu, 1);
  auto* pBottom = new QWidget(this);
  auto* buttons = new QHBoxLayout(pBottom);
  buttons->setContentsMargins(4, 4, 4, 4);
  buttons->addWidget(bStartServer);
  buttons->addWidget(bExit);
  buttons->addStretch();
  buttons->addWidget(bOK);
  buttons->addWidget(bCancel);
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  frame->addLayout(pages, 1);
  frame->addWidget(pBottom);

  connect(lvConfigMenu, &QListWidget::itemSelectionChanged, this, &TfFTPServerMain::lvConfigMenuChange);
  connect(bOK, &QPushButton::clicked, this, &TfFTPServerMain::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bStartServer, &QPushButton::clicked, this, &TfFTPServerMain::miStartSharedClick);
  connect(bExit, &QPushButton::clicked, this, &TfFTPServerMain::miExitClick);
  bOK->setDefault(true);
  // activated comes only from a choice by the user, so setting the index in code, as FormCreate
  // does, does not run cbLangChange.
  connect(tsOptions->cbLang, &QComboBox::activated, this, &TfFTPServerMain::cbLangChange);
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &TfFTPServerMain::miHelpClick);
  connect(TrayMenu->miOptions, &QAction::triggered, this, &TfFTPServerMain::miOptionsClick);
  connect(TrayMenu->miStartShared, &QAction::triggered, this, &TfFTPServerMain::miStartSharedClick);
  connect(TrayMenu->miAbout, &QAction::triggered, this, &TfFTPServerMain::miAboutClick);
  connect(TrayMenu->miHelp, &QAction::triggered, this, &TfFTPServerMain::miHelpClick);
  connect(TrayMenu->miHomePage, &QAction::triggered, this, [this] { OpenDocument(DocumentFolder() + kReadme); });
  tsAbout->OnLogoClick = [this] { OpenDocument(DocumentFolder() + kReadme); };
  connect(TrayMenu->miExit, &QAction::triggered, this, &TfFTPServerMain::miExitClick);
  connect(TrayMenu->miCopyAddress, &QAction::triggered, this, &TfFTPServerMain::miCopyAddressClick);
  tsConnections->OnDisconnect = [this](uint64_t session) { FTPServer.Disconnect(session); };
  // Runs before the window is sized, since the size hint depends on the texts it sets.
  FormCreate();
  // 640 by 400 at a 9-point font, or larger where the font or the language
  // needs more room.
  resize(sizeHint().expandedTo(QSize(640, 400) * FontScale(*this)));
}

void TfFTPServerMain::FormCreate() {
  const texts::LanguageList& languages = texts::Languages();
  for (const std::string& name : languages.LangNames) tsOptions->cbLang->addItem(QString::fromStdString(name));
  tsOptions->cbLang->setEnabled(languages.LangCount() > 1);
  tsOptions->cbLang->setCurrentIndex(languages.LangIndex);
  ApplyTexts();
  gui::LoadTrayMenuIcons(QString::fromStdString(platform::Locations().dataFolder + "Icons/"), *TrayMenu,
                         TrayMenu->ilMenu);
  TrayMenu->ShowServerItems();
  // The same order that ConnectionsPage marks in its header at creation; the two have to agree.
  state_.connections.Sort(1, 0);
}

void TfFTPServerMain::ApplyTexts() {
  setWindowTitle(QText(texts::TextKey::msgFTPServerOptions));
  bOK->setText(QText(texts::TextKey::msgOK));
  bCancel->setText(QText(texts::TextKey::msgCancel));
  bExit->setText(QText(texts::TextKey::msgTrayExit));
  TrayMenu->ApplyTexts();
  ApplyServerCaptions();
  tsShares->ApplyTexts();
  tsConnections->ApplyTexts();
  tsOptions->ApplyTexts();
  tsAbout->ApplyTexts();
  // Has to come last: letters are chosen from the finished captions. ApplyServerCaptions has
  // already assigned them once, but before the pages had their new texts.
  ApplyMnemonics();
}

void TfFTPServerMain::ApplyMnemonics() {
  // The buttons at the bottom show with every page: their letters are
  // taken on all of them.
  QString bottom;
  AssignMnemonics({bStartServer, bExit, bOK, bCancel}, bottom);
  for (QWidget* page : {static_cast<QWidget*>(tsShares), static_cast<QWidget*>(tsConnections),
                        static_cast<QWidget*>(tsOptions)}) {
    // Every page starts from its own copy of the letters taken at the bottom. Two pages may
    // therefore use the same letter, as they never show together.
    QString taken = bottom;
    AssignMnemonics(CaptionedControls(*page), taken);
  }
}

void TfFTPServerMain::ApplyPageCaptions() {
  lvConfigMenu->SetCaptions({QText(texts::TextKey::msgMenuOpenShares), QText(texts::TextKey::msgMenuActiveConnections),
                             QText(texts::TextKey::msgMenuConfigurations), QText(texts::TextKey::msgMenuAbout)});
}

void TfFTPServerMain::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Coming back from the task bar is no new showing: the edits stay.
  if (event->spontaneous()) return;
  ApplyPageCaptions();
  // From here on the widgets are overwritten with the stored settings, which drops edits left from
  // an earlier showing that was cancelled.
  tsOptions->ShowSettings(state_.config.Get(), StartsWithSession());
  tsOptions->gbNetwork->ShowSettings(state_.textSettings.Get().Network);
  tsOptions->gbNetwork->ShowWebSettings(state_.textSettings.Get().Web);
  tsOptions->gbTls->ShowSettings(state_.textSettings.Get().Tls, FTPServer.TlsFingerprint());
  tsOptions->gbAccess->ShowSettings(state_.textSettings.Get().Access);
  // OpenOn sets ShowAboutPage before it shows the window, and the choice takes effect here.
  SelectPage(ShowAboutPage ? kAboutPage : kSharesPage);
  tsShares->FillSharesList();
  ShowAddresses();  // the network may have changed since the start
  tsConnections->FillConnectionsList();
}

void TfFTPServerMain::SelectPage(int page) {
  lvConfigMenu->setCurrentRow(page, QItemSelectionModel::ClearAndSelect);
  // Set directly as well, because the list reports no selection change when the row was already
  // selected.
  pcConfigMenu->setCurrentIndex(page);
}

void TfFTPServerMain::lvConfigMenuChange() { pcConfigMenu->setCurrentIndex(lvConfigMenu->SelectedPage()); }

void TfFTPServerMain::bOKClick() {
  // Nothing is stored while a box is refused: the window stays open on it.
  NetworkBox::Problem problem;
  // Each Read either yields a value or fills in the problem. All three run before the first
  // Update, so a refusal by the last leaves the earlier values unstored too.
  const std::optional<settings::NetworkSettings> network = tsOptions->gbNetwork->Read(problem);
  if (!network) return Refuse(problem.box, problem.text);
  const std::optional<settings::WebSettings> web = tsOptions->gbNetwork->ReadWeb(problem);
  if (!web) return Refuse(problem.box, problem.text);
  AccessBox::Problem access_problem;
  const std::optional<settings::AccessSettings> access = tsOptions->gbAccess->Read(access_problem);
  if (!access) return Refuse(access_problem.box, access_problem.text);
  const texts::LanguageList& languages = texts::Languages();
  bool autostart = false;
  state_.config.Update([&](settings::FTPServerConfig& settings) {
    tsOptions->StoreSettings(settings);
    settings::SetFieldText(settings.Language, languages.LangNames[languages.LangIndex]);
    // Copied out so that the autostart entry is written or removed after the update has finished.
    autostart = settings.LoadAtWindowsStartup;
  });
  if (autostart)
    platform::WriteAutostartEntry(platform::ExecutablePath());
  else
    platform::RemoveAutostartEntry();
  state_.textSettings.Update([&](settings::TextSettings& s) {
    s.Network = *network;
    s.Web = *web;
    tsOptions->gbTls->StoreSettings(s.Tls);
    s.Access = *access;
  });
  state_.SaveConfig();
  // Reads the TLS settings back from the state, so it has to follow the update above. An error is
  // shown as a warning and does not undo what was stored.
  ApplyTls();
  accept();
}

void TfFTPServerMain::Refuse(QLineEdit* box, const QString& why) {
  // The page is switched first, because a box on a hidden page cannot take the keyboard focus.
  // Focus and selection come after the warning, so the person can type a new value over the
  // refused one.
  SelectPage(kOptionsPage);
  TheDesktop().Warning(this, QText(texts::TextKey::msgExclamation), why);
  box->setFocus();
  box->selectAll();
}

QString TfFTPServerMain::StartAtLaunch() {
  // Returns an empty text on success, else the reason, which has by then been shown to the user.
  try {
    StartServer();
    return {};
  } catch (const std::exception& error) {
    // The program stays, stopped, with the port at hand to change.
    const QString why = QString::fromLocal8Bit(error.what());
    // Opening the window loads the stored settings and selects the shares page. Refuse therefore
    // comes second, to move on to the Options page and select the port.
    miOptionsClick();
    Refuse(tsOptions->gbNetwork->ePort, why + "\n\n" + QText(texts::TextKey::msgChangePort));
    return why;
  }
}

void TfFTPServerMain::ShowFirstStartNote() {
  // While the server is not running the flag stays set, so the note is kept for a later call with
  // the server active.
  if (!state_.config.Get().StartupBaloon || !FTPServer.Active()) return;
  // Without a tray there is no icon to right-click.
  const texts::TextKey running = withoutTray_ ? texts::TextKey::msgStartupNoTray : texts::TextKey::msgStartupBaloon;
  std::string note = texts::Text(running) + "\n" + ShownAddresses().toStdString();
  if (StartsWithSession()) note += "\n" + texts::Text(texts::TextKey::msgStartupAutostart);
  if (withoutTray_)
    TheDesktop().Inform(this, QString::fromLatin1(gui::kTrayTitle), QString::fromStdString(note));
  else
    tray_.ShowBalloon(kFirstStartBalloonMs, note);
  state_.config.Update([](settings::FTPServerConfig& c) { c.StartupBaloon = 0; });
}

void TfFTPServerMain::ApplyTls() {
  // An empty text means success. A failure is only reported: the caller goes on, so StartServer
  // still starts the server after the warning.
  const std::string error = FTPServer.ApplyTls(state_.textSettings.Get().Tls);
  if (!error.empty()) TheDesktop().Warning(this, QString::fromLatin1(gui::kTrayTitle), QString::fromStdString(error));
}

// The language takes effect at once in the running program; bOKClick is what puts its name into
// the settings. The list captions are renewed separately, since ApplyTexts leaves them out, and
// the Options page with the language box is selected again.
void TfFTPServerMain::cbLangChange(int index) {
  texts::LanguageList& languages = texts::Languages();
  languages.LangIndex = index;
  texts::ApplyLanguage(languages.LangFiles[index]);
  ApplyTexts();
  ApplyPageCaptions();
  ShowAboutPage = false;
  SelectPage(kOptionsPage);
}

void TfFTPServerMain::StartServer() {
  // TLS is set up before the server starts to listen. If the start throws, the steps below are
  // skipped and the callers, StartAtLaunch and miStartSharedClick, show the error.
  ApplyTls();
  FTPServer.StartServer();
  // The server can be running and still have something to tell, such as another port than the one
  // set, or a web service that did not start. These are balloons, not errors.
  if (!FTPServer.FallbackNotice().empty()) tray_.ShowBalloon(kFallbackBalloonMs, FTPServer.FallbackNotice());
  if (!FTPServer.Web().Problem().empty()) tray_.ShowBalloon(kFallbackBalloonMs, FTPServer.Web().Problem());
  ApplyServerCaptions();
  ShowAddresses();
  ReportState();
}

void TfFTPServerMain::StopServer() {
  FTPServer.StopServer();
  ApplyServerCaptions();
  ShowAddresses();
  ReportState();
}

void TfFTPServerMain::ApplyServerCaptions() {
  const QString caption = QText(FTPServer.Active() ? texts::TextKey::msgStopFTPServer : texts::TextKey::msgStartFTPServer);
  TrayMenu->miStartShared->setText(caption);
  bStartServer->setText(caption);
  TrayMenu->miCopyAddress->setEnabled(FTPServer.Active());
  // setText replaces the whole caption, including any marked letter, and the start and stop
  // captions may need different ones.
  ApplyMnemonics();
}

QString TfFTPServerMain::MainAddress() const {
  if (!FTPServer.Active()) return {};
  // The first usable address counts as the main one, so front() needs a list that is not empty.
  return QString::fromStdString(app::FtpUrl(app::UsableAddresses().front(), FTPServer.Port()));
}

QString TfFTPServerMain::MainWebAddress() const {
  const app::WebService& web = FTPServer.Web();
  if (!FTPServer.Active() || !web.Active()) return {};
  return QString::fromStdString(app::WebUrl(app::UsableAddresses().front(), web.Port(), web.Https()));
}

QString TfFTPServerMain::ShownAddresses() const {
  const QString web = MainWebAddress();
  // With the web service active this gives two lines, FTP first. While the server is stopped both
  // parts are empty, and so is the result.
  return web.isEmpty() ? MainAddress() : MainAddress() + "\n" + web;
}

ServerState TfFTPServerMain::State() const {
  if (!FTPServer.Active()) return ServerState::kStopped;
  return state_.connections.AnyTransfer() ? ServerState::kTransferring : ServerState::kRunning;
}

void TfFTPServerMain::ReportState() {
  const ServerState now = State();
  // Signals only a change of state. A second transfer beginning while one is running leaves the
  // state at kTransferring and emits nothing.
  if (now == reported_) return;
  reported_ = now;
  emit ServerStateChanged(now, ShownAddresses());
}

void TfFTPServerMain::ShowAddresses() {
  // The web addresses lead: the QR code shows the first, and phones open it.
  QStringList urls, ftp_urls;
  const app::WebService& web = FTPServer.Web();
  if (FTPServer.Active())
    for (const std::string& address : app::UsableAddresses()) {
      if (web.Active()) urls << QString::fromStdString(app::WebUrl(address, web.Port(), web.Https()));
      ftp_urls << QString::fromStdString(app::FtpUrl(address, FTPServer.Port()));
    }
  // With two addresses the list reads web 1, web 2, FTP 1, FTP 2. While the server is stopped it
  // is empty, which clears the links and the QR code.
  urls << ftp_urls;
  tsConnections->pAddresses->SetAddresses(urls);
}

void TfFTPServerMain::miCopyAddressClick() { QGuiApplication::clipboard()->setText(ShownAddresses()); }

void TfFTPServerMain::ReloadShares() {
  state_.shares.Edit([this](shares::VirtualDIR& table) {
    // The order is read before loading and applied again after it, so the reloaded list keeps the
    // sorting chosen by the user.
    const int column = table.sortColumn(), direction = table.sortDirection();
    table.Load(state_.sharesFile, "anonymous");
    table.Sort(column, direction);
  });
  if (isVisible()) tsShares->FillSharesList();
}

void TfFTPServerMain::miOptionsClick() { OpenOn(false); }

void TfFTPServerMain::miAboutClick() { OpenOn(true); }

void TfFTPServerMain::OpenOn(bool aboutPage) {
  // Set before the window is shown, because showEvent reads it to choose the page.
  ShowAboutPage = aboutPage;
  // A window already open only changes its page and keeps its edits. A minimized one still counts
  // as visible, so it is hidden first: the showing that follows is then a new one, which loads the
  // settings.
  if (isVisible() && !isMinimized()) {
    SelectPage(aboutPage ? kAboutPage : kSharesPage);
  } else {
    if (isVisible()) hide();  // shown again as new, with the current settings
    showNormal();
  }
  raise();
  activateWindow();
}

void TfFTPServerMain::done(int result) {
  // QDialog sends both accept and reject through here, so OK, Cancel and Escape share this ending.
  QDialog::done(result);
  // Without a tray a hidden window could be neither found nor ended.
  if (withoutTray_ && !exiting_) showMinimized();
}

void TfFTPServerMain::miStartSharedClick() {
  // A menu command has no caller to hand the error to: the user sees it.
  try {
    if (FTPServer.Active())
      StopServer();
    else
      StartServer();
  } catch (const std::exception& error) {
    // A hidden window is not used as the parent of the warning.
    TheDesktop().Warning(isVisible() ? this : nullptr, QString::fromLatin1(gui::kTrayTitle),
                         QString::fromLocal8Bit(error.what()));
  }
  FocusPageList();
}

void TfFTPServerMain::FocusPageList() {
  // Left on the Start/Stop button, the focus would let Enter on a window
  // brought forward stop the server.
  if (pcConfigMenu->currentWidget() == tsShares)
    tsShares->lvShares->setFocus();
  else if (pcConfigMenu->currentWidget() == tsConnections)
    tsConnections->lvConnections->setFocus();
  else
    lvConfigMenu->setFocus();
}

void TfFTPServerMain::miHelpClick() { OpenDocument(HelpFile()); }

void TfFTPServerMain::OpenDocument(const std::string& path) {
  OpenFile(this, QString::fromStdString(path));
}

void TfFTPServerMain::miExitClick() {
  // Set before done(), which would otherwise bring the window back minimized when there is no
  // tray.
  exiting_ = true;
  done(QDialog::Rejected);
  emit ExitRequested();
}

// Sessions report every change; while one refill waits in the queue, the
// changes after it are shown by that refill too.
void TfFTPServerMain::ConnectionsChanged() {
  // exchange sets the flag and returns its old value, so one caller queues the refill and the
  // others return. Fifty changes before the window thread gets to run cost a single refill.
  if (connections_refill_queued_.exchange(true)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        connections_refill_queued_ = false;  // before reading the table: a later change queues again
        tsConnections->FillConnectionsList();
        // Needed apart from the refill, which returns early while the window is hidden: the state
        // must still follow transfers that start or end.
        ReportState();
      },
      Qt::QueuedConnection);
}

void TfFTPServerMain::SharesChanged() {
  // Visibility is tested when the call runs on the window thread, not when it is queued. A hidden
  // window needs no refill, since showing it fills the list.
  QMetaObject::invokeMethod(
      this, [this] { if (isVisible()) tsShares->FillSharesList(); }, Qt::QueuedConnection);
}

void TfFTPServerMain::ReloadAccess() {
  app::ReloadAccess(state_);
  // An open Options page is brought up to date, which also clears a password being typed there. A
  // hidden one loads the settings when it is shown.
  if (isVisible()) tsOptions->gbAccess->ShowSettings(state_.textSettings.Get().Access);
}

void TfFTPServerMain::AddressBanned(const std::string& address) {
  // The address is captured by value, because the caller's string may be gone when the queued call
  // runs.
  QMetaObject::invokeMethod(
      this, [this, address] { tray_.ShowBalloon(5000, texts::Text(texts::TextKey::msgAddressBanned) + ":\n" + address); },
      Qt::QueuedConnection);
}

// The tray posts the balloon to the window thread itself.
void TfFTPServerMain::ListenFailed(const std::string& reason) { tray_.ShowBalloon(5000, app::AcceptErrorText(reason)); }

void TfFTPServerMain::LogLineWritten() {
  QMetaObject::invokeMethod(this, [this] { tsOptions->EnableLogButtons(true); }, Qt::QueuedConnection);
}

void TfFTPServerMain::ClientLoggedIn(const std::string& user, const std::string& address) {
  // The setting is read at each login, so switching these balloons on or off applies from the next
  // login.
  if (!state_.config.Get().ShowConnectBaloon) return;
  using texts::Text, texts::TextKey;
  tray_.ShowBalloon(5000, texts::Text(texts::TextKey::msgConnected) + ":\n" + texts::Text(texts::TextKey::msgUserName) + " - " + user + "\n" +
                              texts::Text(texts::TextKey::msgUserIP) + " - " + address + "\n");
}

}  // namespace gui
