/*
 * Carries the TLS settings between a TlsSettings value and the form. ShowSettings fills the boxes
 * and StoreSettings reads them back; edits in between stay in the widgets. The first check box
 * decides whether the other inputs can be edited. The fingerprint label shows either the
 * fingerprint or a translated notice, and tls_on_ remembers which, so ApplyTexts can run again
 * after a language change.
 */
#include "gui/window/tls_box.h"

#include <QFormLayout>

#include "gui/qt_text.h"

namespace gui {

TlsBox::TlsBox(QWidget* parent)
    : QGroupBox(parent),
      cbTlsEnabled(new QCheckBox(this)),
      cbRequireEncryption(new QCheckBox(this)),
      cbRequireSessionReuse(new QCheckBox(this)),
      lCertificateFile(new QLabel(this)),
      eCertificateFile(new QLineEdit(this)),
      lKeyFile(new QLabel(this)),
      eKeyFile(new QLineEdit(this)),
      lFingerprint(new QLabel(this)) {
  lFingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lFingerprint->setWordWrap(true);
  auto* layout = new QFormLayout(this);
  layout->addRow(cbTlsEnabled);
  layout->addRow(cbRequireEncryption);
  layout->addRow(cbRequireSessionReuse);
  layout->addRow(lCertificateFile, eCertificateFile);
  layout->addRow(lKeyFile, eKeyFile);
  layout->addRow(QStringLiteral("SHA-256"), lFingerprint);
  connect(cbTlsEnabled, &QCheckBox::toggled, this, &TlsBox::EnableBoxes);
}

void TlsBox::ApplyTexts() {
  setTitle(QText(texts::TextKey::msgEncryption));
  cbTlsEnabled->setText(QText(texts::TextKey::msgAllowTls));
  cbRequireEncryption->setText(QText(texts::TextKey::msgRequireEncryption));
  cbRequireSessionReuse->setText(QText(texts::TextKey::msgRequireSessionReuse));
  lCertificateFile->setText(QText(texts::TextKey::msgCertificateFile));
  eCertificateFile->setPlaceholderText(QText(texts::TextKey::msgOwnCertificate));
  lKeyFile->setText(QText(texts::TextKey::msgKeyFile));
  eKeyFile->setPlaceholderText(QText(texts::TextKey::msgOwnKey));
  // Only the notice is translated; a fingerprint on show must survive a change of language.
  if (!tls_on_) lFingerprint->setText(QText(texts::TextKey::msgTlsOff));
}

void TlsBox::ShowSettings(const settings::TlsSettings& tls, const std::string& fingerprint) {
  cbTlsEnabled->setChecked(tls.Enabled);
  cbRequireEncryption->setChecked(tls.RequireEncryption);
  cbRequireSessionReuse->setChecked(tls.RequireSessionReuse);
  eCertificateFile->setText(QString::fromStdString(tls.CertificateFile));
  eKeyFile->setText(QString::fromStdString(tls.KeyFile));
  // The fingerprint decides, not tls.Enabled: with Enabled set but an empty fingerprint, the label
  // still shows the notice.
  tls_on_ = !fingerprint.empty();
  lFingerprint->setText(tls_on_ ? QString::fromStdString(fingerprint) : QText(texts::TextKey::msgTlsOff));
  // toggled fires only on a change. Showing Enabled = false on a box still unchecked emits
  // nothing, and the inputs would stay editable without this call.
  EnableBoxes();
}

// Greyed inputs are stored too, so switching TLS off keeps the file names and choices.
void TlsBox::StoreSettings(settings::TlsSettings& tls) const {
  tls.Enabled = cbTlsEnabled->isChecked();
  tls.RequireEncryption = cbRequireEncryption->isChecked();
  tls.RequireSessionReuse = cbRequireSessionReuse->isChecked();
  // A name of blanks alone becomes empty.
  tls.CertificateFile = eCertificateFile->text().trimmed().toStdString();
  tls.KeyFile = eKeyFile->text().trimmed().toStdString();
}

void TlsBox::EnableBoxes() {
  const bool on = cbTlsEnabled->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cbRequireEncryption, cbRequireSessionReuse, eCertificateFile, eKeyFile})
    w->setEnabled(on);
}

}  // namespace gui
