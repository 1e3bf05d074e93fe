#pragma once
// The FTP server as the program runs it: the engine configured as this
// program wants it, with the file-system handlers attached. The options
// window owns one; so does the headless mode.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/dns_sd_announcement.h"
#include "app/web_service.h"
#include "binding/file_system_binding.h"
#include "ftp/server.h"
#include "settings/tls_settings.h"

namespace app {

class FtpService {
 public:
  // port_override (--port) replaces the configured port for this run.
  FtpService(AppState& state, binding::Events& events, std::optional<uint16_t> port_override = std::nullopt);

  // Listens on the configured port with the network settings as they are
  // now. Throws a NetError that names the port and the kind of error in
  // the user's language (e.g. the port is in use); the server
  // then stays stopped. A configured port that the system refuses as
  // privileged gives way to the fallback port once (see FallbackNotice);
  // on the first start the port that worked becomes the setting. A running
  // server is announced on the local network unless the text settings say
  // otherwise.
  void StartServer();
  // Where the server went instead of the configured port at the last start,
  // for the person to read; "" when it listens where it was asked to.
  const std::string& FallbackNotice() const { return fallback_notice_; }
  void StopServer();
  bool Active() const { return server_.Active(); }
  // The web side, started and stopped with the server.
  const WebService& Web() const { return web_; }
  // Ends one client's session (the connection table's session id).
  bool Disconnect(uint64_t session) { return server_.Disconnect(session) || web_.Disconnect(session); }
  // The port actually listened on (meaningful after StartServer).
  uint16_t Port() const;
  // "Ambrel FTP Server listening on [::]:2121 and 0.0.0.0:2121": the
  // addresses actually served, the port last (after StartServer).
  std::string StartMessage() const;
  // Hands the engine the encryption settings (taking effect for the next
  // AUTH TLS, also while it runs). Returns why TLS stays off, or "".
  std::string ApplyTls(const settings::TlsSettings& tls);
  // The SHA-256 fingerprint of the certificate in use; "" while TLS is off.
  const std::string& TlsFingerprint() const { return tls_fingerprint_; }

 private:
  // On port, or where the last start listened when none is given.
  void Listen(std::optional<uint16_t> port);

  settings::GuardedTextSettings& textSettings_;
  const std::optional<uint16_t> port_override_;
  std::string fallback_notice_;
  binding::FileSystemBinding handlers_;
  std::string tls_fingerprint_;
  ftp::TFTPServer server_;  // stopped before the handlers go
  WebService web_;  // stopped before the handlers go
  std::unique_ptr<DnsSdAnnouncement> announcement_;  // withdrawn before the server stops
};

}  // namespace app
