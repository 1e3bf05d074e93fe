#pragma once
// The web side as the program runs it: started and stopped with the FTP
// server, on the [Web] settings, answering from the same shares and files.
#include <cstdint>
#include <optional>
#include <string>

#include "binding/file_system_binding.h"
#include "settings/text_settings.h"
#include "web/web_server.h"
#include "web/web_site.h"

namespace app {

class WebService {
 public:
  // port_override (--web-port) replaces the configured port for this run.
  WebService(const web::SiteParts& parts, settings::GuardedTextSettings& textSettings,
             std::optional<uint16_t> port_override)
      : textSettings_(textSettings), port_override_(port_override), site_(parts), server_(site_) {}

  // Starts the web side unless [Web] turns it off. A port another program
  // holds (or one the system keeps for root) gives way to any free port;
  // the first start keeps the port that worked as the setting. Never
  // throws: a web side that cannot start leaves FTP running, and Problem()
  // says why.
  // max_connections: the session cap, shared with FTP's.
  void Start(int max_connections);
  void Stop() { server_.Stop(); }
  bool Active() const { return server_.Active(); }
  // Ends a web transfer shown in the connection table; false for any other row.
  bool Disconnect(uint64_t row) { return site_.Disconnect(row); }
  uint16_t Port() const { return server_.Port(); }
  bool Https() const { return server_.Https(); }
  // "http://" or "https://"
  std::string Scheme() const { return Https() ? "https://" : "http://"; }
  // "Web pages at http://[::]:8080/ and http://0.0.0.0:8080/", after Start.
  std::string StartMessage() const;
  // What went wrong or differently at the last start, for the person; "" when nothing.
  const std::string& Problem() const { return problem_; }

 private:
  void Listen(uint16_t port, const settings::WebSettings& web, int max_connections);

  settings::GuardedTextSettings& textSettings_;
  const std::optional<uint16_t> port_override_;
  std::string problem_;
  web::WebSite site_;
  web::WebServer server_;
};

}  // namespace app
