#include "ftp/transport.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "ftp/errors.h"
#include "ftp/tls_context.h"

namespace ftp {

namespace {

// A wait of a TLS read or write that ended without the socket being ready:
// the peer moved no byte within the stall time-out.
void WaitOrStall(bool ready) {
  if (!ready) ThrowNetError("TLS wait", ETIMEDOUT);
}

enum class Next { Read, Write, End };

// What the library wants after a call on ssl that returned result, with
// errno as it was right after that call. Throws what failed.
Next Classify(SSL* ssl, int result, int error_number, const char* what) {
  switch (SSL_get_error(ssl, result)) {
    case SSL_ERROR_WANT_READ: return Next::Read;
    case SSL_ERROR_WANT_WRITE: return Next::Write;
    case SSL_ERROR_ZERO_RETURN: return Next::End;
    case SSL_ERROR_SYSCALL:
      if (error_number != 0 && error_number != EAGAIN) {
        ERR_clear_error();
        ThrowNetError(what, error_number);
      }
      break;
    default: break;
  }
  throw TlsError(TlsReason(std::string(what) + " failed"));
}

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

Transport::~Transport() { Close(); }

void Transport::Close() {
  if (ssl_) SSL_free(std::exchange(ssl_, nullptr));
  socket_.Close();
}

void Transport::StartTls(const TlsContext& context, const std::string& session_context, int timeout_ms,
                         Tickets tickets) {
  ERR_clear_error();
  SSL* ssl = SSL_new(context.Native());
  if (!ssl) throw TlsError(TlsReason("Cannot start TLS"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  try {
    if (tickets == Tickets::None) SSL_set_num_tickets(ssl, 0);
    SSL_set_session_id_context(ssl, reinterpret_cast<const unsigned char*>(session_context.data()),
                               static_cast<unsigned>(session_context.size()));
    socket_.SetNonBlocking();
    SSL_set_fd(ssl, socket_.Fd());
    for (;;) {
      ERR_clear_error();
      const int result = SSL_accept(ssl);
      if (result == 1) break;
      const Next next = Classify(ssl, result, errno, "TLS handshake");
      const bool ready = next == Next::Read    ? socket_.WaitReadable(MillisecondsUntil(deadline))
                         : next == Next::Write ? socket_.WaitWritable(MillisecondsUntil(deadline))
                                               : throw TlsError("The client ended the TLS handshake.");
      if (!ready) throw TlsError("TLS handshake timed out.");
    }
  } catch (...) {
    SSL_free(ssl);
    throw;
  }
  ssl_ = ssl;
  kernel_send_ = BIO_get_ktls_send(SSL_get_wbio(ssl)) != 0;
}

bool Transport::SessionReused() const { return ssl_ && SSL_session_reused(ssl_) == 1; }

void Transport::SetStallTimeout(int timeout_ms) {
  socket_.SetStallTimeout(timeout_ms);
  wait_limit_ms_ = timeout_ms;
}

bool Transport::WaitReadable(int timeout_ms) {
  if (ssl_) {
      if (SSL_has_pending(ssl_) == 1) return true;  // decrypted, or read but not yet decrypted
  }
  return socket_.WaitReadable(timeout_ms);
}

std::size_t Transport::Receive(char* buffer, std::size_t size) {
  if (!ssl_) return socket_.Receive(buffer, size);
  for (;;) {
    ERR_clear_error();
    std::size_t n = 0;
    const int result = SSL_read_ex(ssl_, buffer, size, &n);
    if (result == 1) return n;
    switch (Classify(ssl_, result, errno, "TLS read")) {
      case Next::End: return 0;
      case Next::Write: WaitOrStall(socket_.WaitWritable(wait_limit_ms_)); break;
      case Next::Read: WaitOrStall(socket_.WaitReadable(wait_limit_ms_)); break;
    }
  }
}

void Transport::SendAll(const char* data, std::size_t size) {
  if (!ssl_) return socket_.SendAll(data, size);
  while (size > 0) {
    ERR_clear_error();
    std::size_t n = 0;
    const int result = SSL_write_ex(ssl_, data, size, &n);
    if (result == 1) {
      data += n;
      size -= n;
      continue;
    }
    switch (Classify(ssl_, result, errno, "TLS write")) {
      case Next::Read: WaitOrStall(socket_.WaitReadable(wait_limit_ms_)); break;
      case Next::Write: WaitOrStall(socket_.WaitWritable(wait_limit_ms_)); break;
      case Next::End: ThrowNetError("TLS write", EPIPE);
    }
  }
}

std::size_t Transport::SendSome(const char* data, std::size_t size) {
  if (!ssl_) return socket_.SendSome(data, size);
  SendAll(data, size);
  return size;
}

bool Transport::CanSendFile() const { return !ssl_ || kernel_send_; }

std::size_t Transport::SendFile(int file_fd, int64_t* offset, std::size_t count) {
  if (!ssl_) return socket_.SendFile(file_fd, offset, count);
  for (;;) {
    ERR_clear_error();
    const ossl_ssize_t sent = SSL_sendfile(ssl_, file_fd, static_cast<off_t>(*offset), count, 0);
    if (sent >= 0) {
      *offset += sent;
      return static_cast<std::size_t>(sent);
    }
    if (Classify(ssl_, static_cast<int>(sent), errno, "TLS sendfile") != Next::Write) ThrowNetError("TLS sendfile", EPIPE);
    WaitOrStall(socket_.WaitWritable(wait_limit_ms_));
  }
}

void Transport::CloseNotify(int timeout_ms) {
  if (!ssl_) return;
  ERR_clear_error();
  // Only sends ours: waiting for the peer's would hold up closing.
  while (SSL_shutdown(ssl_) < 0 && SSL_get_error(ssl_, -1) == SSL_ERROR_WANT_WRITE) {
    if (!socket_.WaitWritable(timeout_ms)) break;
  }
  ERR_clear_error();
}

}  // namespace ftp
