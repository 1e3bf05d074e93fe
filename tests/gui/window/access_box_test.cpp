// The access box of the Options page: it shows the [Access] settings (a
// stored password only as "set"), OK stores them with a new password as its
// hash, two different entries are refused, and without TLS the box warns
// that the password goes in clear and offers encryption.
#include <QTest>

#include "gui/gui_test_registry.h"
#include "gui/window/window_fixture.h"
#include "settings/password_hash.h"

class AccessBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void showsAndStoresTheSettings() {
    WindowFixture f;
    const std::string hash = settings::HashPassword("old");
    // Stored before Show, so the box has to pick the values up when the window is shown.
    f.state.textSettings.Update([&](settings::TextSettings& s) {
      s.Access = {settings::PasswordUse::Changes, hash, true, 5, 10};
    });
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::AccessBox& box = *f.window->tsOptions->gbAccess;
    // The entries of the list follow the setting: 1 is Changes, 2 is Everything, and with 0 nobody
    // is asked for a password.
    QCOMPARE(box.cbPasswordFor->currentIndex(), 1);
    QVERIFY(box.cbLocalOnly->isChecked());
    QVERIFY(box.ePassword->text().isEmpty());
    QCOMPARE(box.ePassword->echoMode(), QLineEdit::Password);
    // The placeholder is the one sign that a password exists. The field itself stays empty, since
    // the settings hold a hash and no text that could be shown.
    QCOMPARE(box.ePassword->placeholderText(), QStringLiteral("set; type a new one to change it"));

    box.cbPasswordFor->setCurrentIndex(2);
    box.cbLocalOnly->setChecked(false);
    box.ePassword->setText(QStringLiteral("n3w"));
    box.ePasswordAgain->setText(QStringLiteral("n3w"));
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    QVERIFY(f.desktop.warnings.isEmpty());
    // Read back from the file, not from the settings in memory, so this fails if OK changed the
    // values without saving them.
    const settings::AccessSettings saved = settings::ReadTextSettings(f.state.textSettingsFile).Access;
    QCOMPARE(saved.PasswordFor, settings::PasswordUse::Everything);
    QVERIFY(!saved.LocalOnly);
    // The file holds a hash, so the new password is tested against it instead of being compared as
    // text.
    QVERIFY(settings::PasswordMatches(saved.PasswordHash, "n3w"));

    // The box reference from above still serves here, because the window and its widgets are the
    // same ones shown a second time.
    f.Show();  // shown again: the new password as "set", never as text
    QVERIFY(box.ePassword->text().isEmpty());
    QVERIFY(box.ePasswordAgain->text().isEmpty());
  }

  void differentEntriesOrNoPasswordAreRefused() {
    WindowFixture f;
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::AccessBox& box = *f.window->tsOptions->gbAccess;
    box.cbPasswordFor->setCurrentIndex(1);
    box.ePassword->setText(QStringLiteral("one"));
    box.ePasswordAgain->setText(QStringLiteral("two"));
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    // The fixture's desktop records warnings instead of waiting for someone to close them, so the
    // test can count them and read their text.
    QCOMPARE(f.desktop.warnings.size(), 1);
    QCOMPARE(f.desktop.warnings[0].text, QStringLiteral("The two passwords differ. Type the same password in both boxes."));
    QVERIFY(f.window->isVisible());  // nothing stored, the window stays open
    QCOMPARE(f.state.textSettings.Get().Access.PasswordFor, settings::PasswordUse::Nothing);

    // Two empty boxes are equal, so the comparison of the entries does not catch this case; it
    // needs its own check and its own message.
    box.ePassword->clear();
    box.ePasswordAgain->clear();
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    // The list of warnings keeps growing, so 2 means one for each refused click.
    QCOMPARE(f.desktop.warnings.size(), 2);
    QCOMPARE(f.desktop.warnings[1].text, QStringLiteral("Type a password: without one, nobody can give it."));
    QCOMPARE(f.state.textSettings.Get().Access.PasswordFor, settings::PasswordUse::Nothing);
  }

  void warnsOfClearTextAndOffersEncryption() {
    WindowFixture f;
    f.state.textSettings.Update([&](settings::TextSettings& s) {
      s.Access.PasswordFor = settings::PasswordUse::Changes;
      s.Access.PasswordHash = settings::HashPassword("pw");
    });
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::AccessBox& box = *f.window->tsOptions->gbAccess;
    gui::TlsBox& tls = *f.window->tsOptions->gbTls;
    // isVisibleTo asks whether the label would show if the box did, so the answer depends on the
    // label's own state and not on what hides the box itself.
    QVERIFY(box.lInClear->isVisibleTo(&box));
    QCOMPARE(box.lInClear->text(), QStringLiteral("Without encryption the password crosses the network in clear text."));
    // The one button leads through two steps: the first click ticks TLS and changes the caption,
    // the second ticks the requirement. The warning goes after the second step, because encryption
    // that is merely offered still lets a client send its password in clear.
    QCOMPARE(box.bEncryption->text(), QStringLiteral("Turn encryption on"));
    QTest::mouseClick(box.bEncryption, Qt::LeftButton);
    QVERIFY(tls.cbTlsEnabled->isChecked());
    QCOMPARE(box.bEncryption->text(), QStringLiteral("Require encryption"));
    QTest::mouseClick(box.bEncryption, Qt::LeftButton);
    QVERIFY(tls.cbRequireEncryption->isChecked());
    QVERIFY(!box.lInClear->isVisibleTo(&box));
    // The warning follows the check boxes at once, without OK, and has to come back when
    // encryption is switched off again.
    tls.cbTlsEnabled->setChecked(false);
    QVERIFY(box.lInClear->isVisibleTo(&box));
    box.cbPasswordFor->setCurrentIndex(0);  // nobody is asked: nothing to warn of
    QVERIFY(!box.lInClear->isVisibleTo(&box));
  }
};

AMBREL_GUI_TEST(AccessBoxTest);

#include "access_box_test.moc"
