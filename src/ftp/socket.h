#pragma once
// The one place where the engine talks to the socket API. Every call that
// fails throws ftp::NetError carrying errno.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/unique_fd.h"

namespace ftp {

constexpr std::size_t kSocketBufferSize = 32768;

struct Endpoint {
  std::string address;  // dotted IPv4
  uint16_t port = 0;
};

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}

  static Socket CreateTcp();
  bool IsValid() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }

  // Binds to address ("" for all) and port (0 for any); returns the port bound.
  uint16_t Bind(const std::string& address, uint16_t port);
  void Listen(int backlog);
  // Waits until readable (or a connection is pending); false on time-out.
  // A negative time-out waits without limit.
  bool WaitReadable(int timeout_ms) const;
  bool WaitWritable(int timeout_ms) const;
  // TLS connections run non-blocking so that one lock can serialise the
  // library's reads and writes without a reader holding it while it waits.
  void SetNonBlocking();
  Socket Accept() const;
  void Connect(const std::string& host, uint16_t port);
  // Receives up to size bytes; 0 means the peer closed.
  std::size_t Receive(char* buffer, std::size_t size) const;
  // Sends every byte, repeating partial sends.
  void SendAll(const char* data, std::size_t size) const;
  // Zero-copy send of count bytes from a file descriptor at *offset.
  // Returns bytes sent (0 at end of file); advances *offset.
  std::size_t SendFile(int file_fd, int64_t* offset, std::size_t count) const;
  // Clients send ABOR as urgent data; keep those bytes in the command stream.
  void KeepUrgentDataInline();
  // Wakes any thread blocked on this socket; the descriptor stays open until
  // Close() or destruction, so it is never reused under another thread.
  void Shutdown() const;
  void Close() { fd_.Reset(); }

  Endpoint Local() const;
  Endpoint Peer() const;

 private:
  bool Wait(short events, int timeout_ms) const;
  platform::UniqueFd fd_;
};

}  // namespace ftp
