#include "app/ftp_service.h"

#include <algorithm>
#include <climits>

#include "app/tls_setup.h"
#include "ftp/configured_server.h"
#include "platform/open_file_limit.h"

namespace app {

namespace {

// Every session holds one descriptor, and a transfer two to four more. The
// cap keeps a reserve for the program's own files and a quarter of the rest
// free for transfers, so that descriptors never run out.
int SessionCap(std::size_t open_file_limit) {
  constexpr std::size_t kReserve = 64;
  const std::size_t usable = open_file_limit > kReserve ? (open_file_limit - kReserve) / 4 * 3 : 0;
  return static_cast<int>(std::clamp<std::size_t>(usable, 1, INT_MAX));
}

}  // namespace

FtpService::FtpService(AppState& state, binding::Events& events, uint16_t port)
    : textSettings_(state.textSettings),
      handlers_(state.shares, state.config, state.connections, state.log, events) {
  ftp::ConfigureServer(server_);
  server_.DefaultPort = port;
  const settings::LimitSettings limits = state.textSettings.Get().Limits;
  server_.IdleTimeout = limits.IdleTimeout * 1000;
  server_.DataStallTimeout = limits.DataStallTimeout * 1000;
  server_.MaxConnectionsPerAddress = limits.MaxConnectionsPerAddress;
  handlers_.Attach(server_);
}

void FtpService::StartServer() {
  server_.MaxConnections = SessionCap(platform::RaiseOpenFileLimit());
  server_.SetActive(true);
  if (textSettings_.Get().Announce) announcement_ = std::make_unique<DnsSdAnnouncement>(Port());
}

void FtpService::StopServer() {
  announcement_.reset();
  server_.SetActive(false);
}

uint16_t FtpService::Port() const {
  return server_.Bindings.empty() ? server_.DefaultPort : server_.Bindings.front().Port;
}

std::string FtpService::ApplyTls(const settings::TlsSettings& tls) {
  TlsSetup setup = LoadTls(tls);
  server_.SetTls(setup.engine);
  tls_fingerprint_ = setup.fingerprint;
  return setup.error;
}

}  // namespace app
