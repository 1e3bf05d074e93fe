// The options window: showing fills the Options page from the settings and
// the autostart entry, OK saves them and Cancel drops the edits, the log
// buttons, switching the language, the tray commands and the About links.
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "app/program_options.h"
#include "gui/gui_test_registry.h"
#include "platform/autostart.h"
#include "platform/data_locations.h"
#include "platform/executable_path.h"
#include "gui/window/window_fixture.h"
#include "texts/texts.h"

namespace {

using gui::TfFTPServerMain;

settings::FTPServerConfig Settings(const std::string& logFile) {
  settings::FTPServerConfig settings;
  settings.LoadAtWindowsStartup = 1;
  settings.ShowConnectBaloon = 1;
  settings.StartupBaloon = 1;
  settings::SetFieldText(settings.LogFile, logFile);
  settings::SetFieldText(settings.Language, "Default");
  return settings;
}

void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, control->height() / 2)); }

QString ExecutablePath() { return QString::fromStdString(platform::ExecutablePath()); }

// The lightness of the lightest pixel.
int Brightest(const QImage& image) {
  int lightest = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) lightest = std::max(lightest, image.pixelColor(x, y).lightness());
  return lightest;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void showingFillsTheOptionsPage_data() {
    QTest::addColumn<QString>("entry");  // the program the autostart entry starts; "" = no entry
    QTest::addColumn<bool>("checked");
    QTest::newRow("this program") << ExecutablePath() << true;
    QTest::newRow("this program in other case") << ExecutablePath().toUpper() << true;
    // Removed by another tool although the settings still say 1.
    QTest::newRow("no entry") << "" << false;
    QTest::newRow("another program") << "/usr/bin/other" << false;
  }

  void showingFillsTheOptionsPage() {
    QFETCH(QString, entry);
    QFETCH(bool, checked);
    WindowFixture f;
    f.state.config.Set(Settings(f.File("ftp.log")));
    if (!entry.isEmpty()) QVERIFY(platform::WriteAutostartEntry(entry.toStdString()));
    f.Show();
    gui::OptionsPage& options = *f.window->tsOptions;
    QCOMPARE(options.cbLoadAtWindowsStartup->isChecked(), checked);
    QVERIFY(options.cbShowConnectBaloon->isChecked());
    QVERIFY(!options.cbDeleteNotExistsShare->isChecked());
    QVERIFY(!options.cbRunSharedAtStartup->isVisible());
    QCOMPARE(options.eLogFile->text(), QString::fromStdString(f.File("ftp.log")));
    QVERIFY(!options.bShowLog->isEnabled());  // no log file yet
    QCOMPARE(f.window->pcConfigMenu->currentIndex(), int(gui::kSharesPage));
    QCOMPARE(f.window->lvConfigMenu->item(0)->text(), QStringLiteral("Open folders"));
  }

  void okSavesTheOptionsAndCancelDropsThem() {
    WindowFixture f;
    const settings::FTPServerConfig before = Settings(f.File("ftp.log"));
    f.state.config.Set(before);
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::OptionsPage& options = *f.window->tsOptions;
    Click(options.cbLoadAtWindowsStartup);
    Click(options.cbDeleteNotExistsShare);
    QTest::mouseClick(f.window->bCancel, Qt::LeftButton);
    QVERIFY(!f.window->isVisible());
    QVERIFY(!QFile::exists(QString::fromStdString(f.state.configFile)));
    QVERIFY(!platform::ReadAutostartEntry());
    QCOMPARE(f.state.config.Get().DeleteNotExistsShare, 0);

    f.Show();  // the boxes come from the settings again
    QVERIFY(!options.cbDeleteNotExistsShare->isChecked());
    f.ClickPage(gui::kOptionsPage);
    Click(options.cbLoadAtWindowsStartup);
    Click(options.cbDeleteNotExistsShare);
    Click(options.cbShowConnectBaloon);
    QVERIFY(!options.cbShowHiddenFiles->isChecked());
    Click(options.cbShowHiddenFiles);
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QVERIFY(!f.window->isVisible());
    const settings::FTPServerConfig saved = f.state.config.Get();
    QCOMPARE(saved.LoadAtWindowsStartup, 1);
    QCOMPARE(saved.DeleteNotExistsShare, 1);
    QCOMPARE(saved.ShowHiddenFiles, 1);
    QCOMPARE(settings::ReadTextSettings(f.state.textSettingsFile).ShowHiddenFiles, std::optional(true));
    QCOMPARE(saved.ShowConnectBaloon, 0);
    QCOMPARE(saved.StartupBaloon, 1);  // left as it was
    QCOMPARE(platform::ReadAutostartEntry().value_or(""), platform::ExecutablePath());
    settings::FTPServerConfig inFile;
    settings::ReadConfig(inFile, f.state.configFile);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&inFile), sizeof inFile),
             QByteArray(reinterpret_cast<const char*>(&saved), sizeof saved));

    f.Show();
    f.ClickPage(gui::kOptionsPage);
    Click(options.cbLoadAtWindowsStartup);
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QVERIFY(!platform::ReadAutostartEntry());
    QCOMPARE(f.state.config.Get().LoadAtWindowsStartup, 0);
  }

  void clearedLogPathBecomesTheDefault() {
    WindowFixture f;
    f.state.config.Set(Settings(f.File("ftp.log")));
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    QLineEdit* eLogFile = f.window->tsOptions->eLogFile;
    eLogFile->selectAll();
    QTest::keyClick(eLogFile, Qt::Key_Delete);
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    const QString defaultLog = QString::fromStdString(settings::DefaultLogFile());
    QVERIFY(defaultLog.endsWith(".log"));
    QCOMPARE(eLogFile->text(), defaultLog);
    QCOMPARE(QString::fromStdString(settings::FieldText(f.state.config.Get().LogFile)), defaultLog);
  }

  void logButtons() {
    WindowFixture f;
    const QString oldLog = QString::fromStdString(f.File("old.log"));
    QFile(oldLog).open(QIODevice::WriteOnly);
    f.state.config.Set(Settings(oldLog.toStdString()));
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::OptionsPage& options = *f.window->tsOptions;
    QVERIFY(options.bShowLog->isEnabled());

    f.desktop.saveAnswer = QString::fromStdString(f.File("new.log"));
    QTest::mouseClick(options.bBrowseLog, Qt::LeftButton);
    QCOMPARE(options.eLogFile->text(), f.desktop.saveAnswer);
    QCOMPARE(f.desktop.saveRequest.folder, QString::fromStdString(platform::ExecutableFolder()));
    QCOMPARE(f.desktop.saveRequest.defaultSuffix, QStringLiteral("log"));
    QCOMPARE(f.desktop.saveRequest.filters.front(), QStringLiteral("Log file (*.log)"));

    // The settings' file, not the unsaved edit.
    QTest::mouseClick(options.bShowLog, Qt::LeftButton);
    QCOMPARE(f.desktop.opened, QList<QUrl>({QUrl::fromLocalFile(oldLog)}));
    QTest::mouseClick(options.bDeleteLog, Qt::LeftButton);
    QVERIFY(!QFile::exists(oldLog));
    QVERIFY(!options.bShowLog->isEnabled());
    QVERIFY(!options.bDeleteLog->isEnabled());

    // A session wrote a log line.
    std::thread([&f] { f.window->LogLineWritten(); }).join();
    QTRY_VERIFY(options.bShowLog->isEnabled());
    QVERIFY(options.bDeleteLog->isEnabled());
  }

  void languageSwitchesAtOnceAndOkKeepsIt() {
    WindowFixture f(texts::FindLanguages(AMBREL_LANG_SOURCE_DIR "/../"));
    QComboBox* cbLang = f.window->tsOptions->cbLang;
    QVERIFY(cbLang->isEnabled());
    QCOMPARE(cbLang->currentText(), QStringLiteral("Default"));
    f.Show();
    const int russian = cbLang->findText(QStringLiteral("Русский"));
    QVERIFY(russian > 0);
    cbLang->setFocus();
    for (int i = 0; i < russian; ++i) QTest::keyClick(cbLang, Qt::Key_Down);

    QCOMPARE(f.window->windowTitle(), QStringLiteral("Настройка FTP-сервера"));
    QCOMPARE(f.window->lvConfigMenu->item(2)->text(), QStringLiteral("Параметры"));
    QCOMPARE(f.window->tsShares->lvShares->headerItem()->text(0), QStringLiteral("Дата"));
    QCOMPARE(f.window->TrayMenu->miExit->text(), QStringLiteral("Выход"));
    QCOMPARE(f.window->bCancel->text().remove(u'&'), QStringLiteral("Отмена"));
    QCOMPARE(f.window->tsOptions->lLang->text().remove(u'&'), QStringLiteral("Язык"));
    QCOMPARE(f.window->tsOptions->gbTls->title(), QStringLiteral("Шифрование (FTPS)"));
    QCOMPARE(f.window->tsOptions->gbTls->lFingerprint->text(), QStringLiteral("(TLS выключен)"));
    QVERIFY(f.window->tsAbout->stFiles->text().startsWith(QStringLiteral("Общие папки и параметры: /")));
    QCOMPARE(f.window->pcConfigMenu->currentIndex(), int(gui::kOptionsPage));
    QCOMPARE(QString::fromStdString(settings::FieldText(f.state.config.Get().Language)), QString());
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QCOMPARE(QString::fromStdString(settings::FieldText(f.state.config.Get().Language)), QStringLiteral("Русский"));

    // Back to Default and Cancel: English for the run, the setting unchanged.
    f.Show();
    cbLang->setFocus();
    QTest::keyClick(cbLang, Qt::Key_Home);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Configuration FTP server"));
    QTest::mouseClick(f.window->bCancel, Qt::LeftButton);
    QCOMPARE(QString::fromStdString(settings::FieldText(f.state.config.Get().Language)), QStringLiteral("Русский"));
  }

  // The window is no modal dialog: the tray's commands work while it is
  // open (they switch its page in place, Start/Stop works), a second
  // Options returns at once, and Exit closes it without saving and ends
  // the program.
  void trayCommandsWhileTheWindowIsOpen() {
    WindowFixture f;
    f.state.config.Set(Settings(f.File("ftp.log")));
    TfFTPServerMain& window = *f.window;
    QSignalSpy exit(&window, &TfFTPServerMain::ExitRequested);
    window.miOptionsClick();  // returns at once
    QVERIFY(window.isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(window.pcConfigMenu->currentIndex(), int(gui::kSharesPage));
    window.TrayMenu->miAbout->trigger();
    QCOMPARE(window.pcConfigMenu->currentIndex(), int(gui::kAboutPage));
    QCOMPARE(window.lvConfigMenu->SelectedPage(), int(gui::kAboutPage));
    window.TrayMenu->miOptions->trigger();
    QCOMPARE(window.pcConfigMenu->currentIndex(), int(gui::kSharesPage));

    // Offscreen, the focus arrives only in an active window.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Start and stop from the tray and from the window, captions following.
    QVERIFY(window.TrayMenu->miStartShared->isVisible() && window.TrayMenu->miStartShared->isEnabled());
    QCOMPARE(window.TrayMenu->miStartShared->text(), QStringLiteral("Start FTP server"));
    window.TrayMenu->miStartShared->trigger();
    QCOMPARE(window.State(), gui::ServerState::kRunning);
    QCOMPARE(window.TrayMenu->miStartShared->text(), QStringLiteral("Stop FTP server"));
    QCOMPARE(window.bStartServer->text().remove(u'&'), QStringLiteral("Stop FTP server"));
    QTest::mouseClick(window.bStartServer, Qt::LeftButton);
    QCOMPARE(window.State(), gui::ServerState::kStopped);
    QCOMPARE(window.TrayMenu->miStartShared->text(), QStringLiteral("Start FTP server"));
    // The focus goes back to the list: Enter on the window brought forward
    // must not press Start/Stop again.
    QCOMPARE(QApplication::focusWidget(), window.tsShares->lvShares);

    QTest::keyClick(window.tsShares->lvShares, Qt::Key_F1);
    window.TrayMenu->miHomePage->trigger();
    window.TrayMenu->miHelp->trigger();

    f.ClickPage(gui::kOptionsPage);
    Click(window.tsOptions->cbDeleteNotExistsShare);  // an edit that Exit drops
    window.TrayMenu->miExit->trigger();
    QVERIFY(!window.isVisible());
    QCOMPARE(exit.size(), 1);
    QCOMPARE(f.state.config.Get().DeleteNotExistsShare, 0);
    const QString data = QString::fromStdString(platform::Locations().dataFolder);
    const QUrl help = QUrl::fromLocalFile(data + "AmbrelFTPserver.html");
    QCOMPARE(f.desktop.opened, QList<QUrl>({help, QUrl::fromLocalFile(data + "README.md"), help}));
    QVERIFY(f.desktop.warnings.isEmpty());

    // About from the tray while the window is hidden opens it on About.
    window.TrayMenu->miAbout->trigger();
    QVERIFY(window.isVisible());
    QCOMPARE(window.pcConfigMenu->currentIndex(), int(gui::kAboutPage));
    QTest::mouseClick(window.bCancel, Qt::LeftButton);
    QVERIFY(!window.isVisible());
  }

  // Without a tray the window is all there is: closing it minimises it,
  // and its Exit button ends the program.
  void withoutTrayTheWindowStays() {
    WindowFixture f;
    TfFTPServerMain& window = *f.window;
    window.SetWithoutTray(true);
    QSignalSpy exit(&window, &TfFTPServerMain::ExitRequested);
    window.miOptionsClick();
    QTest::mouseClick(window.bCancel, Qt::LeftButton);
    QVERIFY(window.isVisible());
    QTest::mouseClick(window.bExit, Qt::LeftButton);
    QCOMPARE(exit.size(), 1);
    QVERIFY(!window.isVisible());
  }

  void aboutLogoOpensTheReadmeAndThePageListUnderlines() {
    WindowFixture f;
    f.window->ShowAboutPage = true;
    f.Show();
    gui::AboutPage& about = *f.window->tsAbout;
    QCOMPARE(f.window->pcConfigMenu->currentIndex(), int(gui::kAboutPage));
    QTest::mouseClick(about.iLogoAbout, Qt::LeftButton);
    QCOMPARE(f.desktop.opened,
             QList<QUrl>({QUrl::fromLocalFile(QString::fromStdString(platform::Locations().dataFolder) + "README.md")}));
    QVERIFY(QFile::exists(f.desktop.opened.front().toLocalFile()));  // shipped beside the program

    // Moves of the mouse as the system reports them to the window.
    auto moveOver = [&f](QWidget* control, QPoint at) {
      QTest::mouseMove(f.window->windowHandle(), control->mapTo(f.window.get(), at));
    };
    // The page list underlines the entry under the mouse, and none once it has left.
    gui::PageList& pages = *f.window->lvConfigMenu;
    moveOver(pages.viewport(), pages.visualItemRect(pages.item(1)).center());
    QVERIFY(pages.item(1)->font().underline());
    moveOver(about.pAbout, QPoint(5, about.pAbout->height() - 5));
    for (int i = 0; i < pages.count(); ++i) QVERIFY(!pages.item(i)->font().underline());
    // The page says where the program keeps its files, its version and licence.
    QVERIFY(about.stFiles->text().contains(QString::fromStdString(platform::Locations().settingsFolder)));
    QCOMPARE(about.stVersion->text(), QStringLiteral("Version ") + app::kProgramVersion);
    QCOMPARE(about.stLicence->text(), QStringLiteral("Free to use and to pass on, without any warranty."));
  }

  // Help, F1 and Show log tell the person when no program can open them;
  // the help comes in the window's language.
  void openingWithoutAnOpenerIsTold() {
    WindowFixture f(texts::FindLanguages(AMBREL_LANG_SOURCE_DIR "/../"));
    const QString log = QString::fromStdString(f.File("ftp.log"));
    QFile(log).open(QIODevice::WriteOnly);
    f.state.config.Set(Settings(log.toStdString()));
    f.desktop.openerInstalled = false;
    f.Show();
    QTest::keyClick(f.window->tsShares->lvShares, Qt::Key_F1);
    f.ClickPage(gui::kOptionsPage);
    QTest::mouseClick(f.window->tsOptions->bShowLog, Qt::LeftButton);
    QCOMPARE(f.desktop.warnings.size(), 2);
    const QString data = QString::fromStdString(platform::Locations().dataFolder);
    QCOMPARE(f.desktop.warnings[0].text, "No program is installed to open this file:\n" + data + "AmbrelFTPserver.html");
    QCOMPARE(f.desktop.warnings[1].text, "No program is installed to open this file:\n" + log);

    QComboBox* cbLang = f.window->tsOptions->cbLang;
    cbLang->setFocus();
    while (cbLang->currentText() != QStringLiteral("Русский")) QTest::keyClick(cbLang, Qt::Key_Down);
    f.window->TrayMenu->miHelp->trigger();
    QCOMPARE(f.desktop.opened.last(), QUrl::fromLocalFile(data + "AmbrelFTPserver.ru.html"));
    QVERIFY(f.desktop.warnings.last().text.startsWith(QStringLiteral("Не установлена программа")));
  }

  // A dark theme: the list rows and the About links take their colours from
  // the palette, so the text stays readable.
  void coloursFollowThePalette() {
    WindowFixture f;
    const QColor base(30, 30, 30), text(230, 230, 230), link(120, 170, 255);
    QPalette dark = f.window->palette();
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Link, link);
    f.window->setPalette(dark);
    f.state.shares.Edit([&f](shares::VirtualDIR& t) {
      t.Add("one", f.Folder("one"), shares::VD_READ);
      t.Add("two", f.Folder("two"), shares::VD_READ);
    });
    f.Show();
    gui::ReportList& list = *f.window->tsShares->lvShares;
    const QImage rows = list.viewport()->grab().toImage();
    for (int row = 0; row < 2; ++row) {
      const QRect rect = list.visualItemRect(list.topLevelItem(row));
      const int shade = row == 0 ? 30 : 30 + 200 * 15 / 255;  // the odd row a little towards the text
      QCOMPARE(rows.pixelColor(rect.right() - 2, rect.center().y()), QColor(shade, shade, shade));
      QVERIFY2(Brightest(rows.copy(rect)) > 180, "row text drawn in the light text colour");
    }

  }

  void startAndStopServer() {
    WindowFixture f;
    f.window->StartServer();
    QCOMPARE(f.window->TrayMenu->miStartShared->text(), QStringLiteral("Stop FTP server"));
    f.window->StopServer();
    QCOMPARE(f.window->TrayMenu->miStartShared->text(), QStringLiteral("Start FTP server"));
  }

  // A port in use at start: the person reads which port and why, in the
  // window's language, and the window stays open on the port to change,
  // with the server stopped.
  void aBusyPortAtLaunchLeavesTheWindowOnThePort_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("why");
    QTest::newRow("English") << "" << "already in use";
    QTest::newRow("Russian") << AMBREL_LANG_SOURCE_DIR "/russian.lng" << QStringLiteral("уже занят");
  }

  void aBusyPortAtLaunchLeavesTheWindowOnThePort() {
    QFETCH(QString, language);
    QFETCH(QString, why);
    WindowFixture f;
    binding::NoEvents noEvents;
    app::FtpService taken(f.state, noEvents, 0);
    taken.StartServer();
    texts::ApplyLanguage(language.toStdString());
    RecordingBalloon tray;
    TfFTPServerMain busy(f.state, tray, taken.Port());
    const QString refusal = busy.StartAtLaunch();
    texts::ApplyLanguage("");
    QVERIFY2(refusal.contains(QStringLiteral(" %1: ").arg(taken.Port())), qPrintable(refusal));
    QVERIFY2(refusal.contains(why), qPrintable(refusal));
    QCOMPARE(busy.State(), gui::ServerState::kStopped);
    QVERIFY(busy.isVisible());
    QCOMPARE(busy.pcConfigMenu->currentIndex(), int(gui::kOptionsPage));
    QCOMPARE(f.desktop.warnings.size(), 1);
    QVERIFY(f.desktop.warnings[0].text.startsWith(refusal));
    busy.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&busy));
    QCOMPARE(QApplication::focusWidget(), busy.tsOptions->gbNetwork->ePort);
    busy.close();
  }

  // The first start says that the program now starts with the session and
  // how to stop that: in the balloon, or without a tray beside the window.
  void firstStartTellsOfTheAutostartEntry() {
    for (bool withTray : {true, false}) {
      WindowFixture f;
      f.state.config.Set(Settings(f.File("ftp.log")));
      QVERIFY(platform::WriteAutostartEntry(platform::ExecutablePath()));
      f.window->SetWithoutTray(!withTray);
      QVERIFY(f.window->StartAtLaunch().isEmpty());
      f.window->ShowFirstStartNote();
      const QStringList shown = withTray ? f.tray.texts : QStringList{f.desktop.notes.value(0).text};
      QCOMPARE(shown.size(), 1);
      QVERIFY2(shown[0].contains(QStringLiteral("clear \"Start when I log in\" under Options")), qPrintable(shown[0]));
      QVERIFY(shown[0].contains(f.window->MainAddress()));
      QVERIFY(shown[0].contains(f.window->MainWebAddress()));
      QCOMPARE(shown[0].contains(QStringLiteral("Closing this window")), !withTray);  // no icon to right-click
      QCOMPARE(f.state.config.Get().StartupBaloon, 0);
      f.window->ShowFirstStartNote();  // once only
      QCOMPARE(f.tray.texts.size() + f.desktop.notes.size(), 1);
      f.window->StopServer();
    }
  }
};

AMBREL_GUI_TEST(MainWindowTest);

#include "main_window_test.moc"
