/*
 * Carries one connection's bytes over a plain socket or through OpenSSL, depending on whether ssl_
 * is set at the time of the call. BeginTls creates that object, ContinueHandshake moves it
 * forward, and StartTls drives both to the end. A handshake step, read or write that cannot finish
 * goes through Blocked, which leaves the needed poll event in awaited_ for Wait and Buffered;
 * success resets it to 0. A failed handshake ends in DropTls, after which calls use the bare
 * socket again.
 */
#include "ftp/transport.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <utility>

#include "ftp/errors.h"
#include "ftp/tls_context.h"

namespace ftp {

namespace {

int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

Transport::~Transport() { Close(); }

void Transport::Close() {
  DropTls();
  socket_.Close();
}

void Transport::DropTls() {
  // The pointer is cleared along with the free, so a second call, such as the destructor's after
  // Close, does nothing.
  if (ssl_) SSL_free(std::exchange(ssl_, nullptr));
  awaited_ = 0;
}

bool Transport::Blocked(int result, const char* what) {
  const int error_number = errno;  // as the call left it
  switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ: awaited_ = POLLIN; return false;
    case SSL_ERROR_WANT_WRITE: awaited_ = POLLOUT; return false;
    case SSL_ERROR_ZERO_RETURN: return true;
    case SSL_ERROR_SYSCALL:
      // A zero here means the call failed without a system error, since callers reset errno first;
      // that case ends as a TlsError below.
      if (error_number != 0 && error_number != EAGAIN) {
        ERR_clear_error();
        ThrowNetError(what, error_number);
      }
      break;
    default: break;
  }
  throw TlsError(TlsReason(std::string(what) + " failed"));
}

void Transport::BeginTls(const TlsContext& context, const std::string& session_context, Tickets tickets) {
  ERR_clear_error();
  SSL* ssl = SSL_new(context.Native());
  if (!ssl) throw TlsError(TlsReason("Cannot start TLS"));
  if (tickets == Tickets::None) SSL_set_num_tickets(ssl, 0);
  SSL_set_session_id_context(ssl, reinterpret_cast<const unsigned char*>(session_context.data()),
                             static_cast<unsigned>(session_context.size()));
  try {
    socket_.SetNonBlocking();
  } catch (...) {
    // ssl_ does not own the new object until the end of this method, so DropTls would not free it.
    SSL_free(ssl);
    throw;
  }
  SSL_set_fd(ssl, socket_.Fd());
  ssl_ = ssl;
  handshaken_ = false;
}

bool Transport::ContinueHandshake() {
  if (handshaken_) return true;
  try {
    // SSL_get_error also looks at this thread's error queue, so a leftover from an earlier call
    // would make a mere wait look like a failure.
    ERR_clear_error();
    errno = 0;
    const int result = SSL_accept(ssl_);
    if (result != 1) {
      if (Blocked(result, "TLS handshake")) throw TlsError("The client ended the TLS handshake.");
      return false;
    }
  } catch (...) {
    DropTls();
    throw;
  }
  handshaken_ = true;
  awaited_ = 0;
  // Asked only now because the kernel can take over sending only once the handshake has settled
  // cipher and keys.
  kernel_send_ = BIO_get_ktls_send(SSL_get_wbio(ssl_)) != 0;
  return true;
}

void Transport::StartTls(const TlsContext& context, const std::string& session_context, int timeout_ms,
                         Tickets tickets) {
  // One deadline spans all rounds: with 5000 ms allowed and 1200 ms used, the next wait lasts at
  // most 3800 ms.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  BeginTls(context, session_context, tickets);
  try {
    while (!ContinueHandshake())
      if (!Wait(POLLIN, MillisecondsUntil(deadline))) throw TlsError("TLS handshake timed out.");
  } catch (...) {
    DropTls();
    throw;
  }
}

bool Transport::SessionReused() const { return ssl_ && SSL_session_reused(ssl_) == 1; }

// Pending bytes may be the start of a record that is not whole yet; after a
// read that waits for more of it only the socket can tell when it comes.
bool Transport::Buffered() const { return ssl_ && awaited_ == 0 && SSL_has_pending(ssl_) == 1; }

bool Transport::Wait(short natural, int timeout_ms) const {
  return Awaited(natural) == POLLOUT ? socket_.WaitWritable(timeout_ms) : socket_.WaitReadable(timeout_ms);
}

template <typename Io>
std::optional<std::size_t> Transport::Try(Io io, const char* what) {
  ERR_clear_error();
  errno = 0;
  std::size_t n = 0;
  const int result = io(&n);
  if (result == 1) {
    awaited_ = 0;
    return n;
  }
  if (Blocked(result, what)) return 0;
  return std::nullopt;
}

std::optional<std::size_t> Transport::ReceiveSome(char* buffer, std::size_t size) {
  if (!ssl_) return socket_.ReceiveSome(buffer, size);
  return Try([&](std::size_t* n) { return SSL_read_ex(ssl_, buffer, size, n); }, "TLS read");
}

std::size_t Transport::SendSome(const char* data, std::size_t size) {
  if (!ssl_) return socket_.SendSome(data, size);
  const std::optional<std::size_t> n =
      Try([&](std::size_t* sent) { return SSL_write_ex(ssl_, data, size, sent); }, "TLS write");
  // An empty optional does not equal 0, so a write that merely has to wait skips this and returns
  // 0 below.
  if (n == 0u) ThrowNetError("TLS write", EPIPE);  // the peer ended TLS
  return n.value_or(0);
}

bool Transport::CanSendFile() const { return !ssl_ || kernel_send_; }

std::optional<std::size_t> Transport::SendFile(int file_fd, int64_t* offset, std::size_t count) {
  if (!ssl_) return socket_.SendFile(file_fd, offset, count);
  ERR_clear_error();
  errno = 0;
  // The offset goes in by value, so *offset is advanced here, and only on success; a retry starts
  // at the same place.
  const ossl_ssize_t sent = SSL_sendfile(ssl_, file_fd, static_cast<off_t>(*offset), count, 0);
  if (sent >= 0) {
    awaited_ = 0;
    *offset += sent;
    return static_cast<std::size_t>(sent);
  }
  if (Blocked(static_cast<int>(sent), "TLS sendfile")) ThrowNetError("TLS sendfile", EPIPE);
  return std::nullopt;
}

void Transport::CloseNotify(int timeout_ms) {
  if (!ssl_ || !handshaken_) return;
  ERR_clear_error();
  // Only sends ours: waiting for the peer's would hold up closing.
  while (SSL_shutdown(ssl_) < 0 && SSL_get_error(ssl_, -1) == SSL_ERROR_WANT_WRITE) {
    if (!socket_.WaitWritable(timeout_ms)) break;
  }
  // Errors from a failed goodbye must not be left for the next TLS call on this thread.
  ERR_clear_error();
}

}  // namespace ftp
