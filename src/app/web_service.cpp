/*
 * Decides on which port, with which certificate and under which limits the web server runs, and
 * turns a failed start into a message instead of an exception. Start picks the port and calls
 * Listen, which gathers the certificate and limits for server_; when the port is taken, a second
 * Listen asks for any free one. Each start clears problem_ before anything else.
 */
#include "app/web_service.h"

#include <cerrno>
#include <exception>

#include "ftp/errors.h"
#include "settings/tls_certificate.h"

namespace app {

namespace {

// The certificate the FTP side shows: the [TLS] files, or the program's own.
web::WebTls Certificate(const settings::TlsSettings& tls) {
  const settings::PemCertificate pem =
      tls.OwnCertificate() ? settings::LoadOrMakeCertificate(settings::OwnCertificateFile(), settings::OwnKeyFile())
                           : settings::LoadCertificate(tls.CertificateFile, tls.KeyFile);
  return {pem.certificate, pem.key};
}

web::WebLimits Limits(const settings::TextSettings& settings, int max_connections) {
  web::WebLimits limits;
  limits.maxConnections = static_cast<unsigned>(max_connections);
  limits.perAddress = static_cast<unsigned>(settings.Limits.MaxConnectionsPerAddress);
  limits.timeoutSeconds = static_cast<unsigned>(settings.Limits.DataStallTimeout);
  return limits;
}

}  // namespace

void WebService::Listen(uint16_t port, const settings::WebSettings& web, int max_connections) {
  const settings::TextSettings settings = textSettings_.Get();
  std::optional<web::WebTls> tls;
  // If this throws, server_.Start is not reached and Start reports the web side as off.
  if (web.Https) tls = Certificate(settings.Tls);
  server_.Start(port, tls, Limits(settings, max_connections));
}

void WebService::Start(int max_connections) {
  problem_.clear();
  const settings::WebSettings web = textSettings_.Get().Web;
  if (!web.Enabled) return;
  const uint16_t port = port_override_ ? *port_override_ : web.Port != 0 ? web.Port : settings::kWebStandardPort;
  try {
    try {
      Listen(port, web, max_connections);
    } catch (const ftp::NetError& e) {
      // Port 0 already asks for any free port, so a second try would gain nothing. What is
      // rethrown here, or thrown by the second Listen, lands in the outer catch.
      if (port == 0 || (e.ErrorNumber() != EADDRINUSE && e.ErrorNumber() != EACCES)) throw;
      Listen(0, web, max_connections);
      problem_ = "Port " + std::to_string(port) + " is not free for the web side: it listens on port " +
                 std::to_string(Port()) + " instead.";
    }
  } catch (const std::exception& e) {
    problem_ = std::string("The web side is off: ") + e.what();
    return;
  }
  // Only an unset port is saved: a configured 8080 that was busy is tried again at the next start.
  if (!port_override_ && web.Port == 0) textSettings_.Update([this](settings::TextSettings& s) { s.Web.Port = Port(); });
}

std::string WebService::StartMessage() const {
  std::string text = "Web pages at";
  const char* joint = " ";
  for (const std::string& address : server_.ListeningAddresses()) {
    text += joint + Scheme() + address + "/";
    joint = " and ";
  }
  return text;
}

}  // namespace app
