#include "app/tls_setup.h"

#include "ftp/tls_context.h"
#include "settings/tls_certificate.h"

namespace app {

TlsSetup LoadTls(const settings::TlsSettings& tls) {
  TlsSetup setup;
  // Required encryption holds even when the certificate fails: nobody logs
  // in in clear because of a broken file.
  setup.engine.RequireEncryption = tls.Enabled && tls.RequireEncryption;
  setup.engine.RequireSessionReuse = tls.RequireSessionReuse;
  if (!tls.Enabled) return setup;
  try {
    const settings::PemCertificate pem =
        tls.OwnCertificate() ? settings::LoadOrMakeCertificate(settings::OwnCertificateFile(), settings::OwnKeyFile())
                             : settings::LoadCertificate(tls.CertificateFile, tls.KeyFile);
    setup.engine.Context = std::make_shared<ftp::TlsContext>(pem.certificate, pem.key);
    setup.fingerprint = settings::CertificateFingerprint(pem.certificate);
  } catch (const std::exception& e) {
    setup.error = std::string("TLS is off: ") + e.what();
  }
  return setup;
}

}  // namespace app
