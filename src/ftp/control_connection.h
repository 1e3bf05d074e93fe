#pragma once
// A session's control connection: line reading, and replies written whole.
// Only the session's thread uses it, but for Shutdown and Connected.
#include <atomic>
#include <optional>
#include <string>

#include "ftp/reply.h"
#include "ftp/socket.h"
#include "ftp/transport.h"

namespace ftp {

class TlsContext;

// A command line without the Telnet commands in front of an urgent ABOR.
std::string WithoutTelnetCommands(const std::string& line);

constexpr std::size_t kMaxLineLength = 16384;

class TControlConnection {
 public:
  explicit TControlConnection(Socket socket);

  // The next line without its LF (and a CR right before it). Throws
  // ConnectionClosed, NetError, LineTooLong; IdleTimeout
  // when the line is not complete within idle_timeout_ms (0: no limit) of the
  // call, bytes of a line begun staying for the next call.
  std::string ReadLn(int idle_timeout_ms = 0);

  // The next whole line (as ReadLn gives it) among what has arrived, taking
  // in what has arrived without waiting for more; nothing when no line is
  // complete. For a session thread that waits for something else meanwhile.
  std::optional<std::string> ArrivedLine();
  // For polling: readable when bytes (or the end) arrive.
  int Fd() const { return transport_.Fd(); }

  void WriteReply(const TRFCReply& reply);
  void WriteRaw(const std::string& text);

  // AUTH TLS: drops any plain bytes that came after the command (they would
  // otherwise pass for protected ones) and runs the handshake, no reply
  // being written meanwhile. Throws TlsError or NetError.
  void StartTls(const TlsContext& context, int timeout_ms);
  bool Secure() const { return transport_.Secure(); }
  // Names this control session's TLS sessions: data connections that
  // resume one of them share it.
  const std::string& TlsSessionContext() const { return tls_session_context_; }

  Endpoint Peer() const { return peer_; }
  Endpoint Local() const { return local_; }

  bool Connected() const { return open_.load(); }
  // Ends the connection, saying goodbye under TLS first.
  void Close();
  // Any thread: a blocked read or write returns; the session then closes.
  void Shutdown();

 private:
  // Appends what the client sent (one read); 0 when it closed the connection.
  std::size_t ReceiveMore();

  Transport transport_;
  std::string tls_session_context_;
  Endpoint peer_, local_;
  std::atomic<bool> open_{true};  // any thread (Shutdown); the rest: the session thread
  std::string buffer_;  // bytes read but not yet consumed
};

}  // namespace ftp
