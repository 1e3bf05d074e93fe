#pragma once
// The web side's HTTP server: libmicrohttpd on a listening socket of its
// own, one thread per connection, answering through a WebSite.
#include <microhttpd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ftp/socket.h"
#include "web/web_site.h"

namespace web {

struct WebTls {
  std::string certificatePem;
  std::string keyPem;
};

struct WebLimits {
  unsigned maxConnections = 256;
  unsigned perAddress = 0;  // 0: no limit
  unsigned timeoutSeconds = 0;  // a connection that moves nothing this long ends; 0: never
};

class WebServer {
 public:
  explicit WebServer(WebSite& site) : site_(site) {}
  ~WebServer() { Stop(); }
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Listens on port (0: any free one) on every address, IPv6 and IPv4;
  // HTTPS when tls is given. Throws ftp::NetError (with errno) when the port
  // cannot be bound, std::runtime_error when the server cannot start.
  void Start(uint16_t port, const std::optional<WebTls>& tls, const WebLimits& limits);
  void Stop();
  bool Active() const { return daemon_ != nullptr; }
  uint16_t Port() const { return port_; }
  bool Https() const { return tls_.has_value(); }
  // "[::]:8080", "0.0.0.0:8080": what it listens on.
  std::vector<std::string> ListeningAddresses() const { return addresses_; }

 private:
  WebSite& site_;
  MHD_Daemon* daemon_ = nullptr;
  std::optional<WebTls> tls_;  // the daemon reads the texts while it runs
  uint16_t port_ = 0;
  std::vector<std::string> addresses_;
};

}  // namespace web
