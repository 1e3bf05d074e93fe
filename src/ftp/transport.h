#pragma once
// The byte stream of one connection, plain or TLS: the control and data
// code read and write through it without knowing which. Reads and writes
// never wait: what cannot move now moves nothing, and Awaited says which
// poll events the next try needs (under TLS the library may want to read
// while writing, or the reverse), so that the session's loop does the
// waiting and serves its other connections meanwhile.
// Only the session's thread uses it, but for Shutdown.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "ftp/socket.h"

typedef struct ssl_st SSL;

namespace ftp {

class TlsContext;

class Transport {
 public:
  explicit Transport(Socket socket) : socket_(std::move(socket)) {}
  ~Transport();
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Starts the server side of a TLS handshake; the socket turns
  // non-blocking. session_context ties resumable sessions to one control
  // session: a session made under another context is never resumed here.
  // Without tickets the client gets no session tickets over this connection.
  // Throws TlsError.
  enum class Tickets { Issue, None };
  void BeginTls(const TlsContext& context, const std::string& session_context, Tickets tickets = Tickets::Issue);
  // Takes the handshake as far as it goes now: true once it is done; false
  // when it waits for Awaited(). Throws TlsError (the transport is plain
  // again) or NetError.
  bool ContinueHandshake();
  // The whole handshake, at most timeout_ms long, for a connection that has
  // nothing else to serve meanwhile. Throws as ContinueHandshake does.
  void StartTls(const TlsContext& context, const std::string& session_context, int timeout_ms,
                Tickets tickets = Tickets::Issue);
  bool Secure() const { return ssl_ != nullptr; }
  // Whether the handshake resumed an earlier session instead of making one.
  bool SessionReused() const;

  // Up to size bytes; 0 when the peer has closed (or ended TLS); nothing
  // when none can be had now.
  std::optional<std::size_t> ReceiveSome(char* buffer, std::size_t size);
  // What can be sent now; 0 when nothing can.
  std::size_t SendSome(const char* data, std::size_t size);
  // Whether SendFile works here: plain, or TLS done by the kernel.
  bool CanSendFile() const;
  // Zero-copy send from a file descriptor (see Socket::SendFile): the bytes
  // sent, 0 at the end of the file, nothing when none can be sent now.
  std::optional<std::size_t> SendFile(int file_fd, int64_t* offset, std::size_t count);
  // See Socket::SetFullSegmentsOnly.
  void SetFullSegmentsOnly(bool on) const { socket_.SetFullSegmentsOnly(on); }
  // Whether SpliceToFile works here: plain connections only.
  bool CanSplice() const { return ssl_ == nullptr; }
  // Zero-copy receive into a file; see Socket::SpliceToFile.
  std::size_t SpliceToFile(SplicePipe& pipe, int file_fd, int64_t* offset, std::size_t count) {
    return socket_.SpliceToFile(pipe, file_fd, offset, count);
  }
  // The poll events to wait for before the next try of a call that moved
  // nothing: natural (POLLIN to read, POLLOUT to write) unless TLS asked
  // for the other one.
  short Awaited(short natural) const { return awaited_ != 0 ? awaited_ : natural; }
  // Whether TLS holds bytes already read from the socket that the last
  // receive did not wait for: a receive may then move bytes although the
  // socket polls as not readable.
  bool Buffered() const;
  // Waits at most timeout_ms (negative: without limit) for Awaited(natural);
  // false on time-out.
  bool Wait(short natural, int timeout_ms) const;

  // Says goodbye at the TLS level (close_notify), waiting at most
  // timeout_ms for room to send it.
  void CloseNotify(int timeout_ms);
  // Wakes any thread blocked on this connection; safe from any thread.
  void Shutdown() const { socket_.Shutdown(); }
  // See Socket::SetStallTimeout.
  void SetStallTimeout(int timeout_ms) { socket_.SetStallTimeout(timeout_ms); }
  // See Socket::SetWakeFd.
  void SetWakeFd(int wake_fd) { socket_.SetWakeFd(wake_fd); }
  int Fd() const { return socket_.Fd(); }
  void Close();

  Endpoint Local() const { return socket_.Local(); }
  Endpoint Peer() const { return socket_.Peer(); }

 private:
  // Classifies a TLS call that returned result: records what it waits for
  // and returns false, or returns true when the peer ended TLS; throws
  // what failed.
  bool Blocked(int result, const char* what);
  void DropTls();  // back to plain, after a failed handshake
  // Runs io, one SSL_*_ex call that sets the bytes it moved: those bytes, 0
  // when the peer ended TLS, nothing when the call waits for Awaited().
  template <typename Io>
  std::optional<std::size_t> Try(Io io, const char* what);

  Socket socket_;
  SSL* ssl_ = nullptr;
  bool handshaken_ = false;
  short awaited_ = 0;  // what the last TLS call that moved nothing waits for; 0: the natural event
  bool kernel_send_ = false;
};

}  // namespace ftp
