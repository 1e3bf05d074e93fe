/*
 * Runs the FTP engine, the web side and the network announcement as one unit. The constructor sets
 * what stays fixed for the run, while StartServer reads the network and access settings afresh, so
 * a restart picks up changes. The engine starts first, then the web side, then the announcement,
 * which needs the ports of both; StopServer goes the other way round. Every start of the engine
 * passes through Listen, which also words its errors.
 */
#include "app/ftp_service.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <climits>

#include "app/listen_error.h"
#include "ftp/errors.h"
#include "platform/open_file_limit.h"
#include "app/access_policy.h"
#include "app/tls_setup.h"
#include "ftp/configured_server.h"

namespace app {

namespace {

// Every session holds one descriptor, and a transfer two to four more. The
// cap keeps a reserve for the program's own files and a quarter of the rest
// free for transfers, so that descriptors never run out.
int SessionCap(std::size_t open_file_limit) {
  constexpr std::size_t kReserve = 64;
  // With a limit of 1024 this is 960 / 4 * 3 = 720 sessions. The test keeps the unsigned
  // subtraction from wrapping round at a limit below the reserve; the 0 it gives is raised to 1
  // below.
  const std::size_t usable = open_file_limit > kReserve ? (open_file_limit - kReserve) / 4 * 3 : 0;
  return static_cast<int>(std::clamp<std::size_t>(usable, 1, INT_MAX));
}

}  // namespace

FtpService::FtpService(AppState& state, binding::Events& events, std::optional<uint16_t> port_override)
    : textSettings_(state.textSettings),
      port_override_(port_override),
      handlers_(state.shares, state.config, state.connections, state.log, events),
      web_({handlers_, state.shares, state.connections, events, server_}, state.textSettings, state.webPortOverride) {
  ftp::ConfigureServer(server_);
  // StartServer hands Listen no port when there is an override, so it has to be in place here.
  if (port_override) server_.DefaultPort = *port_override;
  const settings::LimitSettings limits = state.textSettings.Get().Limits;
  server_.IdleTimeout = limits.IdleTimeout * 1000;
  server_.DataStallTimeout = limits.DataStallTimeout * 1000;
  server_.MaxConnectionsPerAddress = limits.MaxConnectionsPerAddress;
  server_.Access = std::make_shared<AccessPolicy>(state.textSettings);
  handlers_.Attach(server_);
}

void FtpService::Listen(std::optional<uint16_t> port) {
  if (port) server_.Bindings = {{"", *port}};
  // Read after Bindings is set, so the error text names the port being tried.
  const uint16_t tried = Port();
  try {
    server_.SetActive(true);
  } catch (const ftp::NetError& e) {
    // The engine's words name neither the port nor the user's language.
    throw ftp::NetError(ListenErrorText(tried, e.ErrorNumber()), e.ErrorNumber());
  }
}

void FtpService::StartServer() {
  const settings::NetworkSettings network = textSettings_.Get().Network;
  server_.PassivePortFirst = network.PassivePortFirst;
  server_.PassivePortLast = network.PassivePortLast;
  server_.PassiveExternalAddress = network.ExternalAddress;
  const settings::AccessSettings access = textSettings_.Get().Access;
  server_.LoginGuard.MaxFailures = access.MaxFailedLogins;
  server_.LoginGuard.BanTime = std::chrono::minutes(access.BanMinutes);
  // Cleared at each start, so that a notice from an earlier one does not outlive it.
  fallback_notice_.clear();
  server_.MaxConnections = SessionCap(platform::RaiseOpenFileLimit());
  if (port_override_) {
    Listen(std::nullopt);  // a restart keeps the port it was given
  } else {
    // A setting of 0 means that no port is settled yet. Only then is the port that worked stored
    // below; any other setting stays as it is, even when the fallback is used, and is tried again
    // at the next start.
    const uint16_t port = network.Port != 0 ? network.Port : settings::kStandardPort;
    try {
      Listen(port);
    } catch (const ftp::NetError& e) {
      // Only a refusal for lack of rights leads to the fallback port. Other errors, such as a port
      // in use, go to the caller, as does a failure of the fallback itself.
      if (e.ErrorNumber() != EACCES || port == settings::kFallbackPort) throw;
      Listen(settings::kFallbackPort);
      fallback_notice_ = "Port " + std::to_string(port) +
                         " needs root or the CAP_NET_BIND_SERVICE capability: the server listens on port " +
                         std::to_string(settings::kFallbackPort) + " instead.";
    }
    // The first start settles the port: the standard one where it may be bound.
    if (network.Port == 0) textSettings_.Update([this](settings::TextSettings& s) { s.Network.Port = Port(); });
  }
  web_.Start(server_.MaxConnections);
  if (textSettings_.Get().Announce)
    announcement_ = std::make_unique<DnsSdAnnouncement>(Port(), web_.Active() ? web_.Port() : 0, web_.Https());
}

void FtpService::StopServer() {
  announcement_.reset();
  web_.Stop();
  server_.SetActive(false);
}

uint16_t FtpService::Port() const {
  // Listen puts its port into Bindings, which therefore counts before DefaultPort.
  return server_.Bindings.empty() ? server_.DefaultPort : server_.Bindings.front().Port;
}

std::string FtpService::StartMessage() const {
  std::string addresses;
  for (const std::string& address : server_.ListeningAddresses())
    addresses += (addresses.empty() ? "" : " and ") + address;
  return "Ambrel FTP Server listening on " + addresses;
}

std::string FtpService::ApplyTls(const settings::TlsSettings& tls) {
  TlsSetup setup = LoadTls(tls);
  // The engine and the fingerprint are both replaced even when loading reports an error, so they
  // come from the same LoadTls call.
  server_.SetTls(setup.engine);
  tls_fingerprint_ = setup.fingerprint;
  return setup.error;
}

}  // namespace app
