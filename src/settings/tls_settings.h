#pragma once
// The encryption options (explicit FTPS): whether clients may switch to TLS,
// whether they must, whether protected data connections must resume the
// control connection's TLS session, and the certificate to show them.
#include <string>

namespace platform {
class IniFile;
}

namespace settings {

struct TlsSettings {
  // Off by default: clients that try TLS whenever a server offers it would
  // otherwise meet a certificate they have never seen.
  bool Enabled = false;
  bool RequireEncryption = false;  // a plain session's USER is refused
  bool RequireSessionReuse = false;
  // The user's own PEM files; both empty: the program's own certificate.
  std::string CertificateFile;
  std::string KeyFile;

  bool OwnCertificate() const { return CertificateFile.empty() && KeyFile.empty(); }
};

// The program's own certificate and key: the executable's name with ".crt"
// and ".key", in the settings folder.
std::string OwnCertificateFile();
std::string OwnKeyFile();

// The [TLS] section of the text settings file.
TlsSettings ReadTlsSection(const platform::IniFile& file);
std::string TlsSection(const TlsSettings& tls);

}  // namespace settings
