#pragma once
// Turns the encryption settings into what the engine needs: the TLS context
// over the user's certificate or the program's own (made on first use).
#include <memory>
#include <string>

#include "ftp/server.h"
#include "settings/tls_settings.h"

namespace app {

struct TlsSetup {
  ftp::TTlsSettings engine;  // no context: TLS off, or its certificate failed
  std::string fingerprint;   // SHA-256 of the certificate in use
  std::string error;         // why TLS could not be turned on
};

TlsSetup LoadTls(const settings::TlsSettings& tls);

}  // namespace app
