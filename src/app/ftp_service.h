#pragma once
// The FTP server as the program runs it: the engine configured as this
// program wants it, with the file-system handlers attached. The options
// window owns one; so does the headless mode.
#include <cstdint>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/dns_sd_announcement.h"
#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "settings/tls_settings.h"

namespace app {

class FtpService {
 public:
  FtpService(AppState& state, binding::Events& events, uint16_t port = 21);

  // Throws the engine's error (e.g. the port is in use); the server then
  // stays stopped. A running server is announced on the local network
  // unless the text settings say otherwise.
  void StartServer();
  void StopServer();
  bool Active() const { return server_.Active(); }
  // The port actually listened on (meaningful after StartServer).
  uint16_t Port() const;
  // Hands the engine the encryption settings (taking effect for the next
  // AUTH TLS, also while it runs). Returns why TLS stays off, or "".
  std::string ApplyTls(const settings::TlsSettings& tls);
  // The SHA-256 fingerprint of the certificate in use; "" while TLS is off.
  const std::string& TlsFingerprint() const { return tls_fingerprint_; }

 private:
  const settings::GuardedTextSettings& textSettings_;
  binding::FileSystemBinding handlers_;
  std::string tls_fingerprint_;
  ftp::TFTPServer server_;  // stopped before the handlers go
  std::unique_ptr<DnsSdAnnouncement> announcement_;  // withdrawn before the server stops
};

}  // namespace app
