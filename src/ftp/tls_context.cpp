#include "ftp/tls_context.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <cerrno>

namespace ftp {

namespace {

// Sessions stay resumable this long, so a data connection opened after a
// long pause still resumes the control connection's session.
constexpr long kSessionLifetimeSeconds = 4 * 3600;

struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;

// An encrypted key is refused rather than asking for its pass phrase on a terminal.
int NoPassPhrase(char*, int, int, void*) { return 0; }

Bio ReadOnly(const std::string& text) { return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))); }

}  // namespace

TlsError::TlsError(const std::string& message) : NetError(message, EPROTO) {}

std::string RandomSessionContext() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw TlsError(TlsReason("No random bytes for TLS"));
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

std::string TlsReason(const std::string& what) {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return what + ".";
  const char* reason = ERR_reason_error_string(code);
  return what + ": " + (reason ? reason : "error " + std::to_string(code)) + ".";
}

TlsContext::TlsContext(const std::string& certificate_pem, const std::string& key_pem)
    : ctx_(SSL_CTX_new(TLS_server_method())) {
  if (!ctx_) throw TlsError(TlsReason("Cannot set up TLS"));
  try {
    Configure();
    UseCertificate(certificate_pem);
    UseKey(key_pem);
  } catch (...) {
    SSL_CTX_free(ctx_);
    throw;
  }
}

TlsContext::~TlsContext() { SSL_CTX_free(ctx_); }

void TlsContext::Configure() {
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  // A peer that closes a data connection without close_notify has still
  // sent its file, as over plain FTP. Kernel TLS is used where offered.
  SSL_CTX_set_options(ctx_, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_IGNORE_UNEXPECTED_EOF |
                                SSL_OP_ENABLE_KTLS);
  SSL_CTX_set_mode(ctx_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  // Whole bursts of records per read call instead of one call per header and body.
  SSL_CTX_set_read_ahead(ctx_, 1);
  SSL_CTX_set_timeout(ctx_, kSessionLifetimeSeconds);
}

void TlsContext::UseCertificate(const std::string& pem) {
  Bio in = ReadOnly(pem);
  X509* cert = in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr;
  if (!cert || SSL_CTX_use_certificate(ctx_, cert) != 1) {
    X509_free(cert);
    throw TlsError(TlsReason("The certificate cannot be used"));
  }
  X509_free(cert);
  // Whatever follows is the chain up to the issuer.
  while (X509* issuer = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
    if (SSL_CTX_add0_chain_cert(ctx_, issuer) != 1) {
      X509_free(issuer);
      throw TlsError(TlsReason("The certificate chain cannot be used"));
    }
  }
  ERR_clear_error();  // the end of the chain reads as "no start line"
}

void TlsContext::UseKey(const std::string& pem) {
  Bio in = ReadOnly(pem);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
      in ? PEM_read_bio_PrivateKey(in.get(), nullptr, NoPassPhrase, nullptr) : nullptr, EVP_PKEY_free);
  if (!key) throw TlsError(TlsReason("The private key cannot be used"));
  if (X509_check_private_key(SSL_CTX_get0_certificate(ctx_), key.get()) != 1)
    throw TlsError(TlsReason("The private key does not belong to the certificate"));
  if (SSL_CTX_use_PrivateKey(ctx_, key.get()) != 1) throw TlsError(TlsReason("The private key cannot be used"));
}

}  // namespace ftp
