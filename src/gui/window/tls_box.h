#pragma once
// The encryption box of the Options page: explicit FTPS on or off, whether
// it is required, whether data connections must resume the control
// connection's TLS session, the user's own certificate and key files, and
// the SHA-256 fingerprint of the certificate in use, which a user compares
// with the one a client shows. The key itself is never shown.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "settings/tls_settings.h"

namespace gui {

class TlsBox : public QGroupBox {
 public:
  explicit TlsBox(QWidget* parent = nullptr);

  // The texts of the language in use.
  void ApplyTexts();
  // fingerprint: of the certificate in use; empty while TLS is off.
  void ShowSettings(const settings::TlsSettings& tls, const std::string& fingerprint);
  void StoreSettings(settings::TlsSettings& tls) const;

  QCheckBox* const cbTlsEnabled;
  QCheckBox* const cbRequireEncryption;
  QCheckBox* const cbRequireSessionReuse;
  QLabel* const lCertificateFile;
  QLineEdit* const eCertificateFile;
  QLabel* const lKeyFile;
  QLineEdit* const eKeyFile;
  QLabel* const lFingerprint;

 private:
  void EnableBoxes();

  bool tls_on_ = false;
};

}  // namespace gui
