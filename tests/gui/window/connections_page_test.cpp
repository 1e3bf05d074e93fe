// The connections page: sessions ask for a refill without waiting for the
// window, the page refills only while the window is shown, one row per
// session with its running transfer, Disconnect, the columns sort, and the
// addresses to connect to with a QR code.
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <thread>

#include "gui/gui_test_registry.h"
#include "gui/art/qr_code.h"
#include "gui/art/window_images.h"
#include "gui/window/window_fixture.h"

namespace {

// What the file handlers do on a session thread after a change of the table.
void FromSession(WindowFixture& f, const std::function<void(binding::ConnectionTable&)>& change) {
  std::thread([&f, &change] {
    change(f.state.connections);
    f.window->ConnectionsChanged();
  }).join();
}

}  // namespace

class ConnectionsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void sessionsRefreshTheShownPage() {
    WindowFixture f;
    gui::ReportList& list = *f.window->tsConnections->lvConnections;
    FromSession(f, [](binding::ConnectionTable& t) { t.SetPath(1, "192.168.0.9", "/music"); });
    QTest::qWait(20);
    QCOMPARE(list.topLevelItemCount(), 0);  // hidden: nothing to do until shown

    FromSession(f, [](binding::ConnectionTable& t) { t.SetPath(2, "192.168.0.10", "/docs"); });
    f.Show();
    // Sorted by address as the window set it up: textually, so .10 before .9.
    QCOMPARE(Rows(list), QStringList({"192.168.0.10|||/docs|", "192.168.0.9|||/music|"}));
    QCOMPARE(list.headerItem()->icon(0).cacheKey(), list.ilColumn[gui::kAscendingMark].cacheKey());

    FromSession(f, [](binding::ConnectionTable& t) { t.Remove(2); });
    QCOMPARE(list.topLevelItemCount(), 2);  // posted to the window thread, not run on the session's
    QTRY_COMPARE(Rows(list), QStringList({"192.168.0.9|||/music|"}));

    // A login shows its balloon, naming the user as sent, only while the setting asks for it.
    f.state.config.Update([](settings::FTPServerConfig& c) { c.ShowConnectBaloon = 1; });
    std::thread([&f] { f.window->ClientLoggedIn("bob", "127.0.0.1"); }).join();
    QCOMPARE(f.tray.texts, QStringList({"Connected:\nUsername - bob\nIP - 127.0.0.1\n"}));
    f.state.config.Update([](settings::FTPServerConfig& c) { c.ShowConnectBaloon = 0; });
    std::thread([&f] { f.window->ClientLoggedIn("eve", "127.0.0.1"); }).join();
    QCOMPARE(f.tray.texts.size(), 1);
  }

  void headerClicksSortAndMark() {
    WindowFixture f;
    uint64_t session = 0;
    for (auto [ip, path] : {std::pair{"10.0.0.2", "/b"}, {"9.0.0.1", "/a"}, {"192.168.0.7", "/c"}})
      f.state.connections.SetPath(++session, ip, path);
    f.Show();
    gui::ReportList& list = *f.window->tsConnections->lvConnections;
    auto mark = [&list](int column) { return list.headerItem()->icon(column).cacheKey(); };
    auto image = [&list](int index) { return list.ilColumn[index].cacheKey(); };
    auto order = [&list] {
      QStringList ips;
      for (int i = 0; i < list.topLevelItemCount(); ++i) ips << list.topLevelItem(i)->text(0);
      return ips.join(u' ');
    };
    QCOMPARE(order(), QStringLiteral("10.0.0.2 192.168.0.7 9.0.0.1"));
    ClickHeader(list, 0);
    QCOMPARE(order(), QStringLiteral("9.0.0.1 192.168.0.7 10.0.0.2"));
    QCOMPARE(mark(0), image(gui::kDescendingMark));
    ClickHeader(list, 3);
    QCOMPARE(order(), QStringLiteral("9.0.0.1 10.0.0.2 192.168.0.7"));
    QCOMPARE(mark(0), image(gui::kNoMark));
    QCOMPARE(mark(3), image(gui::kAscendingMark));
    ClickHeader(list, 3);
    QCOMPARE(order(), QStringLiteral("192.168.0.7 10.0.0.2 9.0.0.1"));
    QCOMPARE(mark(3), image(gui::kDescendingMark));
  }

  // Two sessions from one address, one of them downloading: a row each,
  // the transfer with its progress, kept up to date while it runs; the
  // tray state follows; Disconnect needs a selection and names its session.
  void sessionsWithATransferAndDisconnect() {
    WindowFixture f;
    QSignalSpy states(f.window.get(), &gui::TfFTPServerMain::ServerStateChanged);
    f.window->StartServer();
    binding::ConnectionTable& table = f.state.connections;
    table.LoggedIn(11, "10.0.0.5", "ann", 0);
    table.LoggedIn(12, "10.0.0.5", "bob", 0);
    auto counter = table.BeginTransfer(12, "/music/a.flac", false, 1000);
    *counter = 250;
    f.Show();
    f.ClickPage(gui::kConnectionsPage);
    gui::ConnectionsPage& page = *f.window->tsConnections;
    gui::ReportList& list = *page.lvConnections;
    QCOMPARE(list.topLevelItemCount(), 2);
    QCOMPARE(list.topLevelItem(1)->text(1), QStringLiteral("bob"));
    QVERIFY2(list.topLevelItem(1)->text(4).startsWith(QStringLiteral("↓ /music/a.flac  25%")),
             qPrintable(list.topLevelItem(1)->text(4)));
    *counter = 500;
    QTRY_VERIFY(list.topLevelItem(1)->text(4).contains(QStringLiteral("50%")));  // live, without events
    f.window->ConnectionsChanged();
    QTRY_COMPARE(states.size(), 2);
    QCOMPARE(states.back().at(0).value<gui::ServerState>(), gui::ServerState::kTransferring);

    QList<uint64_t> ended;
    page.OnDisconnect = [&ended](uint64_t session) { ended << session; };
    QVERIFY(!page.bDisconnect->isEnabled());
    ClickRow(list, 1);
    QVERIFY(page.bDisconnect->isEnabled());
    QTest::mouseClick(page.bDisconnect, Qt::LeftButton);
    QCOMPARE(ended, QList<uint64_t>{12});
    QCOMPARE(QApplication::focusWidget(), &list);  // not left on the button for Enter to press again
    *counter = 600;
    QTest::qWait(600);  // a refill keeps the selection
    QVERIFY(list.topLevelItem(1)->isSelected());
    f.window->StopServer();
    QCOMPARE(states.back().at(0).value<gui::ServerState>(), gui::ServerState::kStopped);
  }

  // While the server runs the page offers its addresses, web and FTP, with
  // a QR code of the first web one (phones open it); a click on one copies
  // it, and "Copy address" copies both main ones.
  void addressesAndQrCode() {
    WindowFixture f;
    f.window->StartServer();
    f.Show();
    gui::AddressBox& box = *f.window->tsConnections->pAddresses;
    const QString main = f.window->MainAddress();
    const QString web = f.window->MainWebAddress();
    QVERIFY(main.startsWith(QStringLiteral("ftp://")));
    QVERIFY(main.endsWith(QStringLiteral(":%1/").arg(f.window->ListeningPort())));
    QVERIFY(web.startsWith(QStringLiteral("http://")));
    QVERIFY(web.endsWith(QStringLiteral(":%1/").arg(f.window->Web().Port())));
    QVERIFY(box.stAddresses->text().contains(main));
    QVERIFY(box.stAddresses->text().contains(web));
    QVERIFY(!box.iQrCode->pixmap().isNull());
    QCOMPARE(box.iQrCode->toolTip(), web);
    emit box.stAddresses->linkActivated(main);
    QCOMPARE(QGuiApplication::clipboard()->text(), main);
    f.window->TrayMenu->miCopyAddress->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), main + "\n" + web);
    f.window->StopServer();
    QVERIFY(box.iQrCode->pixmap().isNull());
    QVERIFY(!f.window->TrayMenu->miCopyAddress->isEnabled());
  }

  void qrCodeIsScannableSize() {
    const QImage code = gui::QrCodeImage(QStringLiteral("ftp://192.168.100.200:2121/"));
    QVERIFY(!code.isNull());
    QVERIFY(code.width() >= 21 + 8);  // version 1 at least, with its quiet zone
    QCOMPARE(code.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(code.pixelColor(4, 4), QColor(Qt::black));  // the finder pattern's corner
  }
};

AMBREL_GUI_TEST(ConnectionsPageTest);

#include "connections_page_test.moc"
