#pragma once
// The byte stream of one connection, plain or TLS: the control and data
// code read and write through it without knowing which. A plain transport
// goes straight to its socket. A TLS one runs its socket non-blocking and
// waits for it itself, within the stall time and the session's WakeUp.
// Only the session's thread uses it, but for Shutdown.
#include <cstddef>
#include <cstdint>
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

  // Runs the server side of a TLS handshake, at most timeout_ms long.
  // session_context ties resumable sessions to one control session: a
  // session made under another context is never resumed here. Without
  // tickets the client gets no session tickets over this connection.
  // Throws TlsError (the transport stays plain) or NetError.
  enum class Tickets { Issue, None };
  void StartTls(const TlsContext& context, const std::string& session_context, int timeout_ms,
                Tickets tickets = Tickets::Issue);
  bool Secure() const { return ssl_ != nullptr; }
  // Whether the handshake resumed an earlier session instead of making one.
  bool SessionReused() const;

  // Up to size bytes; 0 when the peer has closed (or ended TLS).
  std::size_t Receive(char* buffer, std::size_t size);
  // Sends every byte.
  void SendAll(const char* data, std::size_t size);
  // Plain: what fits now, without waiting (0 when nothing fits). TLS: every
  // byte, waiting at most the stall time for room.
  std::size_t SendSome(const char* data, std::size_t size);
  // Whether SendFile works here: plain, or TLS done by the kernel.
  bool CanSendFile() const;
  // Zero-copy send from a file descriptor; see Socket::SendFile.
  std::size_t SendFile(int file_fd, int64_t* offset, std::size_t count);
  // Whether SpliceToFile works here: plain connections only.
  bool CanSplice() const { return ssl_ == nullptr; }
  // Zero-copy receive into a file; see Socket::SpliceToFile.
  std::size_t SpliceToFile(SplicePipe& pipe, int file_fd, int64_t* offset, std::size_t count) {
    return socket_.SpliceToFile(pipe, file_fd, offset, count);
  }

  // Says goodbye at the TLS level (close_notify), waiting at most
  // timeout_ms for room to send it.
  void CloseNotify(int timeout_ms);
  // Wakes any thread blocked on this connection; safe from any thread.
  void Shutdown() const { socket_.Shutdown(); }
  // A receive or send that moves no byte for timeout_ms fails (plain: see
  // Socket::SetStallTimeout; TLS: its waits for the socket end then).
  void SetStallTimeout(int timeout_ms);
  // See Socket::SetWakeFd.
  void SetWakeFd(int wake_fd) { socket_.SetWakeFd(wake_fd); }
  int Fd() const { return socket_.Fd(); }
  // Whether bytes can be received within timeout_ms, TLS's buffer included.
  bool WaitReadable(int timeout_ms);
  void Close();

  Endpoint Local() const { return socket_.Local(); }
  Endpoint Peer() const { return socket_.Peer(); }

 private:
  Socket socket_;
  SSL* ssl_ = nullptr;
  int wait_limit_ms_ = -1;  // -1: TLS waits for the socket without limit
  bool kernel_send_ = false;
};

}  // namespace ftp
