#pragma once
// The one place where the engine talks to the socket API. Every call that
// fails throws ftp::NetError carrying errno.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/unique_fd.h"

namespace ftp {

constexpr std::size_t kSocketBufferSize = 32768;

struct Endpoint {
  // Dotted IPv4 (IPv4-mapped IPv6 addresses too), or IPv6 text.
  std::string address;
  uint16_t port = 0;
  bool IsIPv6() const { return address.find(':') != std::string::npos; }
};

// The address in the form Endpoint uses: IPv6 text compressed, IPv4-mapped
// IPv6 as dotted IPv4. Nothing when text is no address of the given kind.
std::optional<std::string> NormalizedIPv4(const std::string& text);
std::optional<std::string> NormalizedIPv6(const std::string& text);
// True for loopback, private (RFC 1918, unique local) and link-local addresses.
bool IsLocalNetworkAddress(const std::string& address);
// The first IPv4 address of a host name or dotted address; nothing when it
// does not resolve.
std::optional<std::string> ResolveIPv4(const std::string& host);

class SplicePipe;

class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}

  // A socket for the kind of address given: IPv6 for IPv6 text, IPv4 for
  // dotted IPv4; "" gives a dual-stack IPv6 socket that serves IPv4 clients
  // too, or IPv4 alone on a system without IPv6.
  static Socket CreateTcp(const std::string& address = "");
  bool IsValid() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }

  // Binds to address ("" for all) and port (0 for any); returns the port bound.
  // A dual-stack socket takes IPv4 addresses as IPv4-mapped ones.
  uint16_t Bind(const std::string& address, uint16_t port);
  void Listen(int backlog);
  // Waits until readable (or a connection is pending); false on time-out.
  // A negative time-out waits without limit.
  bool WaitReadable(int timeout_ms) const;
  bool WaitWritable(int timeout_ms) const;
  // TLS connections run non-blocking so that the session's loop, not the
  // library, waits for them; a listener so that it can take every pending
  // connection in one go.
  void SetNonBlocking();
  Socket Accept() const;
  // For a listener made non-blocking: the next pending connection, or an
  // invalid socket when none is waiting.
  Socket TryAccept() const;
  // Starts connecting without waiting: the socket is non-blocking until
  // FinishConnect, which is called once it turned writable. Throws NetError.
  void BeginConnect(const std::string& host, uint16_t port);
  // Throws the connection's error, if any; else the socket blocks again.
  void FinishConnect();
  // Receives up to size bytes without waiting; 0 means the peer closed,
  // nothing that no byte has come.
  std::optional<std::size_t> ReceiveSome(char* buffer, std::size_t size) const;
  // Sends what fits now, without waiting; 0 when nothing fits.
  std::size_t SendSome(const char* data, std::size_t size) const;
  // Zero-copy send of count bytes from a file descriptor at *offset.
  // Returns bytes sent (0 at end of file); advances *offset.
  std::size_t SendFile(int file_fd, int64_t* offset, std::size_t count);
  // A receive or send (sendfile and splice included) that moves no byte for
  // timeout_ms fails with EAGAIN instead of waiting for ever.
  void SetStallTimeout(int timeout_ms);
  // A wait on this socket ends with NetError ECANCELED once wake_fd turns
  // readable (see WakeUp).
  void SetWakeFd(int wake_fd) { wake_fd_ = wake_fd; }
  // Moves what arrives next (at most count bytes) into the file at *offset
  // through pipe, without copying it through user space. Returns the bytes
  // moved (0 when the peer closed); advances *offset. Throws NetError for
  // the socket and std::system_error for the file.
  std::size_t SpliceToFile(SplicePipe& pipe, int file_fd, int64_t* offset, std::size_t count) const;
  // Everything a control connection needs: replies leave at once, a peer
  // that vanished is noticed, and urgent data (ABOR) stays in the stream.
  void SetControlOptions();
  // While on, only full segments leave (TCP_CORK); turning it off sends the
  // rest at once.
  void SetFullSegmentsOnly(bool on) const;
  // Wakes any thread blocked on this socket; the descriptor stays open until
  // Close() or destruction, so it is never reused under another thread.
  void Shutdown() const;
  void Close() { fd_.Reset(); }

  Endpoint Local() const;
  Endpoint Peer() const;
  // The addresses a listener serves, as "address:port" ("[address]:port"
  // for IPv6): a dual-stack socket on "::" serves IPv4 too, so both
  // "[::]:port" and "0.0.0.0:port".
  std::vector<std::string> ServedAddresses() const;

 private:
  bool Wait(short events, int timeout_ms) const;
  int FamilyOf() const;  // AF_INET or AF_INET6
  platform::UniqueFd fd_;
  int family_ = 0;  // known from the start, else asked for
  std::optional<Endpoint> peer_;  // given by accept
  bool non_blocking_ = false;
  int stall_ms_ = -1;  // -1: no limit
  int wake_fd_ = -1;
};

// An eventfd that ends a session's waits: Signal from any thread, and every
// wait that polls Fd returns; it stays signalled. It is made at the first
// Fd(), when a session first waits on more than its control connection
// (whose shutdown ends that wait), so an idle session holds one descriptor.
class WakeUp {
 public:
  WakeUp() = default;
  ~WakeUp();
  WakeUp(const WakeUp&) = delete;
  WakeUp& operator=(const WakeUp&) = delete;
  int Fd();  // the owning thread only; throws std::system_error
  // Any thread; before the first Fd() there is nothing to signal: the owner
  // looks for the reason to end after it made the descriptor.
  void Signal() const;

 private:
  std::atomic<int> fd_{-1};
};

// The kernel pipe that carries spliced bytes from a socket into a file.
class SplicePipe {
 public:
  SplicePipe();  // throws std::system_error
  std::size_t Capacity() const { return capacity_; }

 private:
  friend class Socket;
  platform::UniqueFd read_fd_, write_fd_;
  std::size_t capacity_ = 0;
};

// The longest listen queue the system grants (net.core.somaxconn), so a
// crowd of clients connecting at once is queued rather than dropped.
int SystemListenQueue();

// The ports the system hands out for outgoing connections
// (net.ipv4.ip_local_port_range), where passive listeners go by default.
std::pair<uint16_t, uint16_t> SystemEphemeralPorts();

}  // namespace ftp
