/*
 * Provides both ends of TLS for tests: a server context and a client handshake, which also serves
 * control connections. TlsData wraps one data socket, from the handshake in its constructor to the
 * close in its destructor.
 */
#include "support/tls_data.h"

#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include "ftp/tls_context.h"
#include "settings/tls_certificate.h"

namespace {

// One context, made on first use and kept until the program ends, serves every handshake.
SSL_CTX* ClientContext() {
  static SSL_CTX* ctx = [] {
    SSL_CTX* c = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
    return c;
  }();
  return ctx;
}

}  // namespace

std::shared_ptr<const ftp::TlsContext> TestServerTls() {
  static const settings::PemCertificate pem = settings::MakeSelfSignedCertificate("localhost", {"127.0.0.1"});
  return std::make_shared<ftp::TlsContext>(pem.certificate, pem.key);
}

SSL* ClientHandshake(int fd, SSL_SESSION* resume) {
  SSL* ssl = SSL_new(ClientContext());
  SSL_set_fd(ssl, fd);
  // This only offers the session; the server may decline and do a full handshake, which Reused
  // reveals.
  if (resume) SSL_set_session(ssl, resume);
  if (SSL_connect(ssl) != 1) {
    SSL_free(ssl);
    return nullptr;
  }
  return ssl;
}

// The socket is taken over even if the handshake fails, so the caller must not close it.
TlsData::TlsData(int fd, SSL_SESSION* resume) : fd_(fd), ssl_(ClientHandshake(fd, resume)) {}

TlsData::~TlsData() {
  if (ssl_) SSL_free(ssl_);
  ::close(fd_);
}

bool TlsData::Reused() const { return ssl_ && SSL_session_reused(ssl_) == 1; }

std::string TlsData::ReadAll(int timeout_ms) {
  std::string out;
  char buf[65536];
  while (ssl_) {
    pollfd p{fd_, POLLIN, 0};
    if (SSL_pending(ssl_) == 0 && ::poll(&p, 1, timeout_ms) <= 0) break;
    const int n = SSL_read(ssl_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

bool TlsData::SendAndFinish(const std::string& data) {
  if (!ssl_) return false;
  if (!data.empty() && SSL_write(ssl_, data.data(), static_cast<int>(data.size())) <= 0) return false;
  // The first call sends close_notify and normally gives 0 while the server's is still to come;
  // the second waits for it.
  if (SSL_shutdown(ssl_) < 0) return false;
  return SSL_shutdown(ssl_) == 1;  // the server answered with its close_notify
}
