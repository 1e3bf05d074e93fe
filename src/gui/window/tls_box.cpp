#include "gui/window/tls_box.h"

#include <QFormLayout>

namespace gui {

TlsBox::TlsBox(QWidget* parent)
    : QGroupBox(QStringLiteral("Encryption (FTPS)"), parent),
      cbTlsEnabled(new QCheckBox(QStringLiteral("Allow encrypted connections (AUTH TLS)"), this)),
      cbRequireEncryption(new QCheckBox(QStringLiteral("Require encryption"), this)),
      cbRequireSessionReuse(new QCheckBox(QStringLiteral("Require TLS session reuse on data connections"), this)),
      eCertificateFile(new QLineEdit(this)),
      eKeyFile(new QLineEdit(this)),
      lFingerprint(new QLabel(this)) {
  eCertificateFile->setPlaceholderText(QStringLiteral("the program's own certificate"));
  eKeyFile->setPlaceholderText(QStringLiteral("the program's own key"));
  lFingerprint->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lFingerprint->setWordWrap(true);
  auto* layout = new QFormLayout(this);
  layout->addRow(cbTlsEnabled);
  layout->addRow(cbRequireEncryption);
  layout->addRow(cbRequireSessionReuse);
  layout->addRow(QStringLiteral("Certificate (PEM)"), eCertificateFile);
  layout->addRow(QStringLiteral("Private key (PEM)"), eKeyFile);
  layout->addRow(QStringLiteral("SHA-256"), lFingerprint);
  connect(cbTlsEnabled, &QCheckBox::toggled, this, &TlsBox::EnableBoxes);
}

void TlsBox::ShowSettings(const settings::TlsSettings& tls, const std::string& fingerprint) {
  cbTlsEnabled->setChecked(tls.Enabled);
  cbRequireEncryption->setChecked(tls.RequireEncryption);
  cbRequireSessionReuse->setChecked(tls.RequireSessionReuse);
  eCertificateFile->setText(QString::fromStdString(tls.CertificateFile));
  eKeyFile->setText(QString::fromStdString(tls.KeyFile));
  lFingerprint->setText(fingerprint.empty() ? QStringLiteral("(TLS is off)") : QString::fromStdString(fingerprint));
  EnableBoxes();
}

void TlsBox::StoreSettings(settings::TlsSettings& tls) const {
  tls.Enabled = cbTlsEnabled->isChecked();
  tls.RequireEncryption = cbRequireEncryption->isChecked();
  tls.RequireSessionReuse = cbRequireSessionReuse->isChecked();
  tls.CertificateFile = eCertificateFile->text().trimmed().toStdString();
  tls.KeyFile = eKeyFile->text().trimmed().toStdString();
}

void TlsBox::EnableBoxes() {
  const bool on = cbTlsEnabled->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cbRequireEncryption, cbRequireSessionReuse, eCertificateFile, eKeyFile})
    w->setEnabled(on);
}

}  // namespace gui
