#pragma once
// The client side of TLS for tests: handshakes over a connected socket
// (resuming a given session when asked) and a protected data connection;
// and a server context to test against.
#include <memory>
#include <string>

namespace ftp {
class TlsContext;
}

typedef struct ssl_st SSL;
typedef struct ssl_session_st SSL_SESSION;

// A server context over a self-signed certificate for localhost and
// 127.0.0.1; the key is made once per test program.
std::shared_ptr<const ftp::TlsContext> TestServerTls();

// Runs a client handshake on fd, offering resume when not null; the server's
// certificate is not checked. nullptr when the handshake fails.
SSL* ClientHandshake(int fd, SSL_SESSION* resume);

// A TLS data connection: owns the socket and closes it when destroyed.
class TlsData {
 public:
  // Connects the handshake over fd; Ok() tells whether it worked.
  TlsData(int fd, SSL_SESSION* resume);
  ~TlsData();
  TlsData(const TlsData&) = delete;
  TlsData& operator=(const TlsData&) = delete;

  bool Ok() const { return ssl_ != nullptr; }
  bool Reused() const;
  // Everything until the server ends the stream (close_notify or EOF).
  std::string ReadAll(int timeout_ms = 10000);
  // Sends data, then close_notify, then waits for the server's close_notify.
  bool SendAndFinish(const std::string& data);

 private:
  int fd_;
  SSL* ssl_;
};
