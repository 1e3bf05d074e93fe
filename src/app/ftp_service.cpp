#include "app/ftp_service.h"

#include "app/tls_setup.h"
#include "ftp/configured_server.h"

namespace app {

FtpService::FtpService(AppState& state, binding::Events& events, uint16_t port)
    : textSettings_(state.textSettings),
      handlers_(state.shares, state.config, state.connections, state.log, events) {
  ftp::ConfigureServer(server_);
  server_.DefaultPort = port;
  handlers_.Attach(server_);
}

void FtpService::StartServer() {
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
