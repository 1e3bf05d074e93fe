#pragma once
// A session's control connection: line reading, and replies written whole
// under one lock so the session thread and its transfer worker never
// interleave.
#include <atomic>
#include <mutex>
#include <string>

#include "ftp/reply.h"
#include "ftp/socket.h"

namespace ftp {

constexpr std::size_t kMaxLineLength = 16384;

class TControlConnection {
 public:
  explicit TControlConnection(Socket socket);

  // The next line without its LF (and a CR right before it). Throws
  // ConnectionClosed, NetError, or "Max line length exceeded.".
  std::string ReadLn();

  void WriteReply(const TRFCReply& reply);
  void WriteRaw(const std::string& text);

  Endpoint Peer() const { return peer_; }
  Endpoint Local() const { return local_; }

  bool Connected() const { return open_.load(); }
  // Ends the connection; safe from any thread (a blocked read returns).
  void Close();

 private:
  Socket socket_;
  Endpoint peer_, local_;
  std::atomic<bool> open_{true};
  std::mutex write_lock_;
  std::string buffer_;  // bytes read but not yet consumed
};

}  // namespace ftp
