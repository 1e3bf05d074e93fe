/*
 * Runs the libmicrohttpd daemon and forwards its C callbacks to the WebSite passed as their
 * context pointer. Start opens the listening socket, fills the option array and starts the daemon;
 * Stop ends it. Accept decides on the address before a request is read, Answer handles the request
 * and Completed lets go of its state. With a thread per connection, requests are answered
 * concurrently.
 */
#include "web/web_server.h"

#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "web/peer_address.h"

namespace web {

namespace {

MHD_Result Answer(void* site, MHD_Connection* connection, const char* url, const char* method, const char*,
                  const char* upload_data, std::size_t* upload_data_size, void** context) {
  return static_cast<WebSite*>(site)->Answer(connection, url, method, upload_data, upload_data_size, context);
}

MHD_Result Accept(void* site, const sockaddr* address, socklen_t) {
  return static_cast<WebSite*>(site)->Gate().AddressAllowed(AddressText(address)) ? MHD_YES : MHD_NO;
}

void Completed(void* site, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
  static_cast<WebSite*>(site)->Completed(context);
}

// The path stays as sent: WebSite decodes it once, so that it sees every
// spelling of a path. Arguments are plain words that need no decoding.
std::size_t KeepEscapes(void*, MHD_Connection*, char* text) { return std::strlen(text); }

}  // namespace

void WebServer::Start(uint16_t port, const std::optional<WebTls>& tls, const WebLimits& limits) {
  Stop();
  ftp::Socket listener = ftp::Socket::CreateTcp();
  // Bind returns the port really taken, which matters when port is 0.
  port_ = listener.Bind("", port);
  listener.Listen(ftp::SystemListenQueue());
  addresses_ = listener.ServedAddresses();
  // The daemon is given pointers into these strings, so the copy has to be in place before the
  // options are filled and must not change until Stop.
  tls_ = tls;
  // libmicrohttpd closes the socket it is given when it stops.
  const int fd = ::dup(listener.Fd());
  if (fd < 0) throw std::runtime_error("The web server could not start.");
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL;
  if (tls_) flags |= MHD_USE_TLS;
  MHD_OptionItem options[] = {
      {MHD_OPTION_LISTEN_SOCKET, fd, nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, limits.maxConnections, nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.perAddress, nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, limits.timeoutSeconds, nullptr},
      {MHD_OPTION_UNESCAPE_CALLBACK, reinterpret_cast<intptr_t>(&KeepEscapes), nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Completed), &site_},
      {MHD_OPTION_HTTPS_MEM_CERT, 0, tls_ ? const_cast<char*>(tls_->certificatePem.c_str()) : nullptr},
      {MHD_OPTION_HTTPS_MEM_KEY, 0, tls_ ? const_cast<char*>(tls_->keyPem.c_str()) : nullptr},
      {MHD_OPTION_END, 0, nullptr},
  };
  // Entries 6 and 7 are the certificate and the key. Without TLS an end marker stands in their
  // place, so an option added above them shifts these indexes.
  if (!tls_) options[6] = options[7] = {MHD_OPTION_END, 0, nullptr};
  // Set before the daemon starts, since a request may arrive at once.
  site_.Gate().SetHttps(tls_.has_value());
  daemon_ = MHD_start_daemon(flags, 0, &Accept, &site_, &Answer, &site_, MHD_OPTION_ARRAY, options, MHD_OPTION_END);
  if (!daemon_) {  // the socket is libmicrohttpd's to close, also now
    tls_.reset();
    throw std::runtime_error("The web server could not start.");
  }
}

void WebServer::Stop() {
  if (!daemon_) return;
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  // The daemon may read the certificate and the key until MHD_stop_daemon has returned, so they go
  // last.
  tls_.reset();
}

}  // namespace web
