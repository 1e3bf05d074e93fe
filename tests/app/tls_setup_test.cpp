// The encryption settings as the engine gets them: the user's certificate,
// a broken one, and TLS turned off.
#include "app/tls_setup.h"

#include <gtest/gtest.h>

#include "settings/tls_certificate.h"
#include "support/temp_folder.h"

namespace {

TEST(TlsSetup, UserCertificateBrokenFilesAndOff) {
  TempFolder dir;
  const settings::PemCertificate pem = settings::MakeSelfSignedCertificate("host", {});
  dir.Write("c.pem", pem.certificate);
  dir.Write("k.pem", pem.key);
  settings::TlsSettings tls{true, true, true, dir / "c.pem", dir / "k.pem"};

  const app::TlsSetup good = app::LoadTls(tls);
  EXPECT_TRUE(good.engine.Context);
  EXPECT_EQ(good.error, "");
  EXPECT_EQ(good.fingerprint, settings::CertificateFingerprint(pem.certificate));
  EXPECT_TRUE(good.engine.RequireEncryption);
  EXPECT_TRUE(good.engine.RequireSessionReuse);

  // Only the key path changes, so the failure comes from the key while the certificate is still
  // good.
  tls.KeyFile = dir / "missing.pem";
  const app::TlsSetup broken = app::LoadTls(tls);
  EXPECT_FALSE(broken.engine.Context);
  EXPECT_EQ(broken.error, "TLS is off: Cannot read " + tls.KeyFile);
  EXPECT_TRUE(broken.engine.RequireEncryption) << "a broken file lets nobody log in in clear";

  tls.KeyFile = dir / "c.pem";  // a certificate where the key belongs
  // rfind with position 0 matches only at the start, so the text after this prefix is left open.
  EXPECT_EQ(app::LoadTls(tls).error.rfind("TLS is off: The private key cannot be used", 0), 0u);

  // The key path is still the wrong one, yet no error is expected: with TLS switched off, bad
  // files are not reported, and encryption is no longer demanded although its own flag stays set.
  tls.Enabled = false;
  const app::TlsSetup off = app::LoadTls(tls);
  EXPECT_FALSE(off.engine.Context);
  EXPECT_FALSE(off.engine.RequireEncryption);
  EXPECT_EQ(off.error, "");
}

}  // namespace
