#pragma once
// The server side of TLS: one certificate with its private key, TLS 1.2 and
// 1.3 only, the library's default ciphers. Every connection that switches
// to TLS shares it while it lives.
#include <memory>
#include <string>

#include "ftp/errors.h"

typedef struct ssl_ctx_st SSL_CTX;

namespace ftp {

// A certificate or key that cannot be used, or a failed TLS handshake or
// record on one connection.
class TlsError : public NetError {
 public:
  explicit TlsError(const std::string& message);
};

class TlsContext {
 public:
  // Takes the certificate (optionally followed by its chain) and the key in
  // PEM form. Throws TlsError saying which of them is unusable; the message
  // never quotes either.
  TlsContext(const std::string& certificate_pem, const std::string& key_pem);
  ~TlsContext();
  TlsContext(const TlsContext&) = delete;
  TlsContext& operator=(const TlsContext&) = delete;

  SSL_CTX* Native() const { return ctx_; }

 private:
  void Configure();
  void UseCertificate(const std::string& pem);
  void UseKey(const std::string& pem);
  SSL_CTX* ctx_;
};

// A fresh random name for the TLS sessions of one control connection.
std::string RandomSessionContext();

// what, then the library's reason for the latest failure of this thread
// (which it clears).
std::string TlsReason(const std::string& what);

}  // namespace ftp
