// The network box of the Options page: it shows the text settings, OK checks
// and saves them, a value that does not check out keeps the window open on
// its box with one warning and saves nothing, and the server takes a new
// port at its next start.
#include <QFile>
#include <QTest>

#include "gui/gui_test_registry.h"
#include "gui/qt_text.h"
#include "gui/window/window_fixture.h"

namespace {

// A port that was free a moment ago.
uint16_t FreePort(app::AppState& state) {
  binding::NoEvents noEvents;
  app::FtpService probe(state, noEvents, 0);
  probe.StartServer();
  return probe.Port();
}

void Type(QLineEdit* box, const QString& text) {
  box->clear();
  QTest::keyClicks(box, text);
}

}  // namespace

class NetworkBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void showsAndSavesTheSettings() {
    WindowFixture f;
    f.state.textSettings.Update([](settings::TextSettings& s) { s.Network = {2121, 50000, 50100, "ftp.example.org"}; });
    f.Show();
    gui::NetworkBox& box = *f.window->tsOptions->gbNetwork;
    QCOMPARE(box.ePort->text(), QStringLiteral("2121"));
    QCOMPARE(box.ePassivePorts->text(), QStringLiteral("50000-50100"));
    QCOMPARE(box.eExternalAddress->text(), QStringLiteral("ftp.example.org"));

    Type(box.ePort, " 2200 ");
    Type(box.ePassivePorts, "60000");
    Type(box.eExternalAddress, "203.0.113.5 ");
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QVERIFY(f.desktop.warnings.isEmpty());
    QVERIFY(!f.window->isVisible());
    settings::NetworkSettings saved = settings::ReadTextSettings(f.state.textSettingsFile).Network;
    QCOMPARE(saved.Port, 2200);
    QCOMPARE(saved.PassivePortFirst, 60000);
    QCOMPARE(saved.PassivePortLast, 60000);
    QCOMPARE(saved.ExternalAddress, std::string("203.0.113.5"));

    // Blank boxes: the port is chosen at the next start, any passive port,
    // no external address.
    f.Show();
    for (QLineEdit* edit : {box.ePort, box.ePassivePorts, box.eExternalAddress}) edit->clear();
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    saved = settings::ReadTextSettings(f.state.textSettingsFile).Network;
    QCOMPARE(saved.Port, 0);
    QCOMPARE(saved.PassivePortFirst, 0);
    QCOMPARE(saved.PassivePortLast, 0);
    QCOMPARE(saved.ExternalAddress, std::string());
  }

  // The web side's switch, port and HTTPS: shown, checked and saved with the rest.
  void webSettings() {
    WindowFixture f;
    f.state.textSettings.Update([](settings::TextSettings& s) { s.Web = {true, 8181, false}; });
    f.Show();
    gui::NetworkBox& box = *f.window->tsOptions->gbNetwork;
    QVERIFY(box.cbWeb->isChecked());
    QCOMPARE(box.eWebPort->text(), QStringLiteral("8181"));
    QVERIFY(!box.cbWebHttps->isChecked());
    Type(box.eWebPort, "99999");
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QCOMPARE(f.desktop.warnings.size(), 1);
    QVERIFY(f.window->isVisible());
    QCOMPARE(settings::ReadTextSettings(f.state.textSettingsFile).Web.Port, 0);  // nothing saved
    Type(box.eWebPort, "8282");
    box.cbWebHttps->setChecked(true);
    box.cbWeb->setChecked(false);
    QVERIFY(!box.eWebPort->isEnabled());
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    const settings::WebSettings saved = settings::ReadTextSettings(f.state.textSettingsFile).Web;
    QVERIFY(!saved.Enabled);
    QCOMPARE(saved.Port, 8282);
    QVERIFY(saved.Https);
  }

  void badValueKeepsTheWindowOpen_data() {
    QTest::addColumn<int>("field");  // 0 port, 1 passive ports, 2 external address
    QTest::addColumn<QString>("text");
    QTest::newRow("port 0") << 0 << "0";
    QTest::newRow("port too high") << 0 << "65536";
    QTest::newRow("port with letters") << 0 << "21a";
    QTest::newRow("range upside down") << 1 << "50100-50000";
    QTest::newRow("range not a number") << 1 << "high";
    QTest::newRow("range too high") << 1 << "60000-70000";
    QTest::newRow("range without end") << 1 << "50000-";
    QTest::newRow("short address") << 2 << "203.0.113";
    QTest::newRow("underscore in name") << 2 << "my_router.example.org";
    QTest::newRow("IPv6 address") << 2 << "2001:db8::1";
  }

  void badValueKeepsTheWindowOpen() {
    QFETCH(int, field);
    QFETCH(QString, text);
    WindowFixture f;
    f.Show();
    gui::NetworkBox& box = *f.window->tsOptions->gbNetwork;
    QLineEdit* const edits[] = {box.ePort, box.ePassivePorts, box.eExternalAddress};
    const texts::TextKey messages[] = {texts::TextKey::msgBadPort, texts::TextKey::msgBadPassivePorts,
                                       texts::TextKey::msgBadExternalAddress};
    Type(box.ePort, "2121");
    Type(edits[field], text);
    f.window->tsOptions->cbShowConnectBaloon->setChecked(true);
    f.ClickPage(gui::kSharesPage);

    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.desktop.warnings.size(), 1);
    QCOMPARE(f.desktop.warnings[0].text, gui::QText(messages[field]));
    QCOMPARE(f.window->pcConfigMenu->currentWidget(), f.window->tsOptions);
    QCOMPARE(f.window->focusWidget(), edits[field]);
    // Nothing of the window was stored, the other pages' boxes included.
    QVERIFY(!QFile::exists(QString::fromStdString(f.state.textSettingsFile)));
    QVERIFY(!f.state.config.Get().ShowConnectBaloon);
  }

  void newPortTakesEffectAtTheNextStart() {
    WindowFixture f;
    const uint16_t first = FreePort(f.state), second = FreePort(f.state);
    QVERIFY(first != second);
    f.window = std::make_unique<gui::TfFTPServerMain>(f.state, f.tray);  // no --port
    f.state.textSettings.Update([&](settings::TextSettings& s) { s.Network.Port = first; });
    f.window->StartServer();
    QCOMPARE(f.window->ListeningPort(), first);

    f.Show();
    Type(f.window->tsOptions->gbNetwork->ePort, QString::number(second));
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QCOMPARE(f.window->ListeningPort(), first);  // the running server stays where it is
    f.window->StopServer();
    f.window->StartServer();
    QCOMPARE(f.window->ListeningPort(), second);
    f.window->StopServer();
  }
};

AMBREL_GUI_TEST(NetworkBoxTest);

#include "network_box_test.moc"
