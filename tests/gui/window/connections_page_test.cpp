// The connections page: sessions ask for a refill without waiting for the
// window, the page refills only while the window is shown, and the columns
// sort textually.
#include <QTest>
#include <thread>

#include "gui/gui_test_registry.h"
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
    FromSession(f, [](binding::ConnectionTable& t) { t.AddOrUpdate("192.168.0.9", "/music"); });
    QTest::qWait(20);
    QCOMPARE(list.topLevelItemCount(), 0);  // hidden: nothing to do until shown

    FromSession(f, [](binding::ConnectionTable& t) { t.AddOrUpdate("192.168.0.10", "/docs"); });
    f.Show();
    // Sorted by address as the window set it up: textually, so .10 before .9.
    QCOMPARE(Rows(list), QStringList({"192.168.0.10|/docs", "192.168.0.9|/music"}));
    QCOMPARE(list.headerItem()->icon(0).cacheKey(), list.ilColumn[gui::kAscendingMark].cacheKey());

    FromSession(f, [](binding::ConnectionTable& t) { t.Remove("192.168.0.10"); });
    QCOMPARE(list.topLevelItemCount(), 2);  // posted to the window thread, not run on the session's
    QTRY_COMPARE(Rows(list), QStringList({"192.168.0.9|/music"}));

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
    for (auto [ip, path] : {std::pair{"10.0.0.2", "/b"}, {"9.0.0.1", "/a"}, {"192.168.0.7", "/c"}})
      f.state.connections.AddOrUpdate(ip, path);
    f.Show();
    gui::ReportList& list = *f.window->tsConnections->lvConnections;
    auto mark = [&list](int column) { return list.headerItem()->icon(column).cacheKey(); };
    auto image = [&list](int index) { return list.ilColumn[index].cacheKey(); };
    QCOMPARE(Rows(list).join(u' '), QStringLiteral("10.0.0.2|/b 192.168.0.7|/c 9.0.0.1|/a"));

    ClickHeader(list, 0);
    QCOMPARE(Rows(list).join(u' '), QStringLiteral("9.0.0.1|/a 192.168.0.7|/c 10.0.0.2|/b"));
    QCOMPARE(mark(0), image(gui::kDescendingMark));
    ClickHeader(list, 1);
    QCOMPARE(Rows(list).join(u' '), QStringLiteral("9.0.0.1|/a 10.0.0.2|/b 192.168.0.7|/c"));
    QCOMPARE(mark(0), image(gui::kNoMark));
    QCOMPARE(mark(1), image(gui::kAscendingMark));
    ClickHeader(list, 1);
    QCOMPARE(Rows(list).join(u' '), QStringLiteral("192.168.0.7|/c 10.0.0.2|/b 9.0.0.1|/a"));
    QCOMPARE(mark(1), image(gui::kDescendingMark));
  }
};

AMBREL_GUI_TEST(ConnectionsPageTest);

#include "connections_page_test.moc"
