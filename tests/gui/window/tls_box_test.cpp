// The encryption box of the Options page: it shows the text settings and
// the fingerprint of the certificate in use, OK stores and applies them, and
// a key that cannot be used is told in a warning.
#include <QTest>
#include <fstream>

#include "gui/gui_test_registry.h"
#include "gui/window/window_fixture.h"
#include "settings/tls_certificate.h"

namespace {

// The temporary stream is closed at the end of the statement, so the whole text is on disk before
// the window reads the file. A file that exists is replaced.
void Write(const std::string& file, const std::string& text) { std::ofstream(file) << text; }

}  // namespace

class TlsBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Shows the window twice over one state: first with TLS off in the settings, then after OK has
  // stored it as on. The settings are put in after the fixture has built its window, so the box
  // has to take them up when it is shown, not when it is made.
  void showsStoresAndAppliesTheSettings() {
    WindowFixture f;
    const settings::PemCertificate pem = settings::MakeSelfSignedCertificate("box", {});
    Write(f.File("c.pem"), pem.certificate);
    Write(f.File("k.pem"), pem.key);
    f.state.textSettings.Update([&](settings::TextSettings& s) {
      s.Tls = {false, false, true, f.File("c.pem"), f.File("k.pem")};
    });
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::TlsBox& box = *f.window->tsOptions->gbTls;
    QVERIFY(!box.cbTlsEnabled->isChecked());
    QVERIFY(box.cbRequireSessionReuse->isChecked());
    QVERIFY(!box.eKeyFile->isEnabled());
    QCOMPARE(box.lFingerprint->text(), QStringLiteral("(TLS is off)"));

    box.cbTlsEnabled->setChecked(true);
    QVERIFY(box.eKeyFile->isEnabled());
    box.cbRequireEncryption->setChecked(true);
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    // Read back from the file, not from the state in memory, so this proves that OK wrote the
    // settings to disk. RequireEncryption was false before, so its true can only come from the
    // tick above.
    const settings::TlsSettings saved = settings::ReadTextSettings(f.state.textSettingsFile).Tls;
    QVERIFY(saved.Enabled);
    QVERIFY(saved.RequireEncryption);
    QCOMPARE(saved.KeyFile, f.File("k.pem"));
    QVERIFY(f.desktop.warnings.isEmpty());

    f.Show();
    const QString fingerprint = QString::fromStdString(settings::CertificateFingerprint(pem.certificate));
    QCOMPARE(box.lFingerprint->text(), fingerprint);
    QCOMPARE(fingerprint.size(), 95);
  }

  void unusableKeyIsWarnedAbout() {
    WindowFixture f;
    // The certificate is a real one and its own key is thrown away, so the key file is the only
    // unusable part.
    Write(f.File("c.pem"), settings::MakeSelfSignedCertificate("box", {}).certificate);
    Write(f.File("k.pem"), "not a key");
    f.Show();
    f.ClickPage(gui::kOptionsPage);
    gui::TlsBox& box = *f.window->tsOptions->gbTls;
    box.cbTlsEnabled->setChecked(true);
    box.eCertificateFile->setText(QString::fromStdString(f.File("c.pem")));
    box.eKeyFile->setText(QString::fromStdString(f.File("k.pem")));
    QTest::mouseClick(f.window->bOK, Qt::LeftButton);
    // QCOMPARE leaves the test when it fails, so the index below is not reached with an empty
    // list.
    QCOMPARE(f.desktop.warnings.size(), 1);
    QVERIFY(f.desktop.warnings[0].text.startsWith("TLS is off: The private key cannot be used"));
    f.Show();
    // The tick alone does not decide the text: TLS was enabled and OK pressed, but with no usable
    // key the box still reports it as off.
    QCOMPARE(box.lFingerprint->text(), QStringLiteral("(TLS is off)"));
  }
};

AMBREL_GUI_TEST(TlsBoxTest);

#include "tls_box_test.moc"
