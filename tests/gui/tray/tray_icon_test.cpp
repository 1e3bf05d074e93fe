// The tray icon: adding and removing, balloons from many threads, and what
// the mouse events on the icon do.
#include <QCursor>
#include <QSignalSpy>
#include <QTest>
#include <set>
#include <thread>
#include <vector>

#include "gui/tray/tray_icon.h"
#include "gui/art/tray_images.h"
#include "gui/gui_test_registry.h"

namespace {

// Records what the tray asks of the notification area.
struct RecordingIcon : gui::TrayNotifyIcon {
  // One ShowMessage call exactly as received, so a test can check the cut text and the timeout,
  // not just that a balloon came.
  struct Message {
    QString title, text;
    int timeoutMs;
  };
  // Counted rather than flagged, so a second Show or Hide that should not have happened makes a
  // test fail.
  int shows = 0, hides = 0;
  QString toolTip;
  // Filled by SetLook alone; after a plain Show it is still a null icon.
  QIcon lookIcon;
  QList<Message> messages;

  void Show(const QIcon&, const QString& tip) override {
    ++shows;
    toolTip = tip;
  }
  void SetLook(const QIcon& icon, const QString& tip) override {
    lookIcon = icon;
    toolTip = tip;
  }
  void Hide() override { ++hides; }
  // Fixed at true, so the tray under test is told there is a notification area even on a platform
  // that has none.
  bool Available() const override { return true; }
  void ShowMessage(const QString& title, const QString& text, int timeoutMs) override {
    messages.append({title, text, timeoutMs});
  }
};

struct Tray {
  // The raw pointer stays here for reading the records, while the unique_ptr built from it on the
  // next line owns the object. Members are initialised in declaration order, so icon has to stand
  // before tray.
  RecordingIcon* icon = new RecordingIcon;
  gui::TrayIcon tray{std::unique_ptr<gui::TrayNotifyIcon>(icon)};
  gui::TrayMenu menu;
  void Add() { tray.AddTrayIcon(nullptr, &menu, gui::ProgramIcon()); }
};

}  // namespace

class TrayIconTest : public QObject {
  Q_OBJECT

 private slots:
  void addAndRemoveOnceEach() {
    Tray t;
    // Removing an icon that was not added must not reach the notification area, hence no Hide is
    // counted.
    t.tray.RemoveTrayIcon();
    QCOMPARE(t.icon->hides, 0);
    t.Add();
    QCOMPARE(t.icon->shows, 1);
    QCOMPARE(t.icon->toolTip, QStringLiteral("Ambrel FTP Server"));
    t.tray.RemoveTrayIcon();
    // The second removal finds nothing to remove, so hides stays at 1.
    t.tray.RemoveTrayIcon();
    QCOMPARE(t.icon->hides, 1);
  }

  // The icon tells stopped, running and transferring apart; the tip names
  // the address while the server runs and says when it is stopped.
  void stateShowsOnTheIconAndTheTip() {
    Tray t;
    t.Add();
    // Holds a hash of the pixels for each state. Equal pictures would collapse into one entry, so
    // the final size tells how many pictures differ. Icon cache keys would not do, as two icons
    // with the same picture can have different keys.
    QSet<size_t> looks;
    const QString url = QStringLiteral("ftp://192.168.1.20:21/");
    for (auto state : {gui::ServerState::kStopped, gui::ServerState::kRunning, gui::ServerState::kTransferring}) {
      t.tray.SetState(state, state == gui::ServerState::kStopped ? QString() : url);
      QImage image = t.icon->lookIcon.pixmap(16).toImage();
      looks.insert(qHashBits(image.constBits(), image.sizeInBytes()));
      QCOMPARE(t.icon->toolTip, state == gui::ServerState::kStopped
                                    ? QStringLiteral("Ambrel FTP Server\nThe FTP server is stopped.")
                                    : "Ambrel FTP Server\n" + url);
    }
    QCOMPARE(looks.size(), 3);  // three different pictures
  }

  void balloonShowsTextWithFixedTitle() {
    Tray t;
    // Asked for before there is an icon, this balloon must be dropped, not kept for later: below,
    // exactly one message arrives and it is the "Connected" one.
    t.tray.ShowBalloon(5000, "before the icon");
    t.Add();
    t.tray.ShowBalloon(5000, "Connected:\nUsername - anonymous\nIP - 192.168.0.5\n");
    // The balloon may arrive through the event loop, so the check keeps running it until the count
    // fits. A failure returns from the test here, before messages[0] is read from an empty list.
    QTRY_COMPARE(t.icon->messages.size(), 1);
    QCOMPARE(t.icon->messages[0].title, QStringLiteral("Ambrel FTP Server"));
    QCOMPARE(t.icon->messages[0].text, QStringLiteral("Connected:\nUsername - anonymous\nIP - 192.168.0.5\n"));
    QCOMPARE(t.icon->messages[0].timeoutMs, 5000);

    t.tray.ShowBalloon(5000, "asked for before removal, shown after it");
    t.tray.RemoveTrayIcon();
    // Gives a balloon still waiting in the event loop the chance to come out; without the wait the
    // count would be 1 whether or not the removal held it back.
    QTest::qWait(20);
    QCOMPARE(t.icon->messages.size(), 1);
  }

  // Qt Test calls this slot first, then runs the slot of the same name without "_data" once for
  // each row.
  void longTextsAreCutToFit_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown");
    // The limit is counted in bytes of UTF-8, and 255 is the last length that passes uncut.
    QTest::newRow("255 fit") << QByteArray(255, 'a') << QByteArray(255, 'a');
    QTest::newRow("256 cut") << QByteArray(256, 'a') << QByteArray(255, 'a');
    QTest::newRow("long user name") << QByteArray(1000, 'u') << QByteArray(255, 'u');
    // A two-byte letter that would straddle the limit is left out whole.
    QTest::newRow("no split letter") << QByteArray(254, 'a') + "Жb" << QByteArray(254, 'a');
  }

  // In the split letter row the Ж takes bytes 255 and 256. Cutting at 255 would leave half of it,
  // so the text ends after 254 letters, and the "b" behind it goes too.
  void longTextsAreCutToFit() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);
    Tray t;
    t.Add();
    t.tray.ShowBalloon(5000, text.toStdString());
    QTRY_COMPARE(t.icon->messages.size(), 1);
    QCOMPARE(t.icon->messages[0].text, QString::fromUtf8(shown));
  }

  void balloonsFromManyThreadsStayWhole() {
    Tray t;
    t.Add();
    constexpr int kThreads = 8, kEach = 25;
    std::set<QString> expected;
    std::vector<std::thread> threads;
    // Each thread has its own letter, so a balloon mixed from two threads matches none of the
    // expected texts. A text has 22 bytes of heading, 300 letters and a line break, 323 bytes in
    // all; the cut leaves the heading and 233 letters.
    for (int n = 0; n < kThreads; ++n) {
      // Each text is longer than a balloon holds, so the cut is exercised too.
      const std::string text = "Connected:\nUsername - " + std::string(300, char('a' + n)) + "\n";
      expected.insert(QString::fromStdString(text.substr(0, 255)));
      // The text is captured by copy because the loop's variable ends with each pass while the
      // thread runs on. The tray can be captured by reference, since the threads are joined before
      // it goes.
      threads.emplace_back([&t, text] {
        for (int i = 0; i < kEach; ++i) t.tray.ShowBalloon(5000, text);
      });
    }
    // This thread runs no events while it joins, so ShowBalloon must return without waiting for
    // it; a call that did wait would hang the test here.
    for (std::thread& thread : threads) thread.join();
    // 8 threads with 25 balloons each give 200 messages: none lost, none doubled.
    QTRY_COMPARE(t.icon->messages.size(), kThreads * kEach);
    std::set<QString> seen;
    for (const RecordingIcon::Message& message : t.icon->messages) {
      QVERIFY2(expected.count(message.text), "a balloon text was mixed or broken");
      seen.insert(message.text);
    }
    // Together with the check in the loop this shows that each thread's text came through, not
    // just that no foreign text did.
    QCOMPARE(seen, expected);
  }

  // The offscreen platform has no notification area, like a desktop without
  // a tray: everything still works, nothing is shown.
  void desktopWithoutTrayRunsWithoutIcon() {
    // A precondition: with a real notification area the rest would not exercise the case without a
    // tray.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    gui::TrayMenu menu;
    gui::TrayIcon tray(std::make_unique<gui::DesktopNotifyIcon>());
    tray.AddTrayIcon(nullptr, &menu, gui::ProgramIcon());
    tray.ShowBalloon(5000, "Ambrel FTP Server");
    QTest::qWait(20);
    tray.RemoveTrayIcon();
  }

  void mouseEventsOnTheIcon() {
    Tray t;
    t.Add();
    QSignalSpy options(t.menu.miOptions, &QAction::triggered);
    t.icon->OnActivated(QSystemTrayIcon::Trigger);  // a single click
    t.icon->OnActivated(QSystemTrayIcon::MiddleClick);
    // Neither the single click nor the middle click may trigger Options or open the menu.
    QCOMPARE(options.size(), 0);
    QVERIFY(!t.menu.isVisible());

    t.icon->OnActivated(QSystemTrayIcon::DoubleClick);
    QCOMPARE(options.size(), 1);

    // A known cursor place, so that the menu's position can be compared with it after the context
    // click.
    QCursor::setPos(120, 90);
    t.icon->OnActivated(QSystemTrayIcon::Context);
    QVERIFY(t.menu.isVisible());
    QCOMPARE(t.menu.pos(), QCursor::pos());
    // Still the one trigger from the double click: opening the menu must not run its default item.
    QCOMPARE(options.size(), 1);
  }
};

// Defines a static whose initialiser adds a factory to GuiTests() before main runs, so main's loop
// finds the class without a list of tests kept by hand.
AMBREL_GUI_TEST(TrayIconTest);

#include "tray_icon_test.moc"
