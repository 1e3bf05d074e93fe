/*
 * Wraps Linux TCP sockets, plus an eventfd and a pipe, for the engine's control and data
 * connections. A listener goes through CreateTcp, Bind, Listen and then Accept or TryAccept; an
 * outgoing connection goes through BeginConnect, a wait until it is writable, and FinishConnect.
 * Bytes then move through ReceiveSome and SendSome, or between socket and file inside the kernel
 * through SendFile and SpliceToFile. Failed socket calls surface as NetError by way of
 * ThrowNetError, while interrupted transfers and waits are retried. A WakeUp descriptor watched by
 * Wait lets another thread cut a wait short.
 */
#include "ftp/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>

#include "ftp/errors.h"

namespace ftp {

// The session's command loop closes the control connection on these two codes; after another
// NetError it goes on for as long as the connection counts as connected.
bool NetError::IsResetOrAbort() const {
  return error_number_ == ECONNRESET || error_number_ == ECONNABORTED;
}

// Callers pass errno as an argument, so it is saved before the string building here can change it.
// Error 104 from recv gives "Socket Error # 104 (recv): Connection reset by peer". MakeAddress
// relies on this function not returning.
void ThrowNetError(const char* what, int error_number) {
  if (error_number == EADDRINUSE)
    throw NetError("Could not bind socket. Address and port are already in use.", error_number);
  throw NetError(std::string("Socket Error # ") + std::to_string(error_number) + " (" + what +
                     "): " + std::strerror(error_number),
                 error_number);
}

namespace {

// A pipe of 1 MiB lets one splice carry what a fast sender delivers at once.
constexpr int kSplicePipeSize = 1 << 20;

struct SocketAddress {
  sockaddr_storage storage{};
  // Starts as the room available, which accept4, getsockname and getpeername read and then
  // overwrite with the real length. MakeAddress sets it to the size of the family's own structure.
  socklen_t length = sizeof storage;
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
};


// address ("" for any) in the socket's family; IPv4 on an IPv6 socket is
// written as an IPv4-mapped address.
SocketAddress MakeAddress(int family, const std::string& address, uint16_t port) {
  SocketAddress sa;
  if (family == AF_INET6) {
    auto& a6 = reinterpret_cast<sockaddr_in6&>(sa.storage);
    a6.sin6_family = AF_INET6;
    a6.sin6_port = htons(port);
    a6.sin6_addr = in6addr_any;
    sa.length = sizeof a6;
    if (address.empty() || inet_pton(AF_INET6, address.c_str(), &a6.sin6_addr) == 1) return sa;
    if (inet_pton(AF_INET6, ("::ffff:" + address).c_str(), &a6.sin6_addr) == 1) return sa;
  } else {
    auto& a4 = reinterpret_cast<sockaddr_in&>(sa.storage);
    a4.sin_family = AF_INET;
    a4.sin_port = htons(port);
    a4.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.length = sizeof a4;
    if (address.empty() || inet_pton(AF_INET, address.c_str(), &a4.sin_addr) == 1) return sa;
  }
  // Reached when the text is no numeric address the family can hold: a host name, or an IPv6
  // address on an IPv4 socket. Names have to be resolved before they come here.
  ThrowNetError("address", EINVAL);
}

std::string IPv6Text(const in6_addr& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (IN6_IS_ADDR_V4MAPPED(&address)) {
    inet_ntop(AF_INET, &address.s6_addr[12], text, sizeof text);
  } else {
    inet_ntop(AF_INET6, &address, text, sizeof text);
  }
  return text;
}

Endpoint ToEndpoint(const SocketAddress& sa) {
  if (sa.storage.ss_family == AF_INET6) {
    const auto& a6 = reinterpret_cast<const sockaddr_in6&>(sa.storage);
    return {IPv6Text(a6.sin6_addr), ntohs(a6.sin6_port)};
  }
  const auto& a4 = reinterpret_cast<const sockaddr_in&>(sa.storage);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a4.sin_addr, text, sizeof text);
  return {text, ntohs(a4.sin_port)};
}

int OpenTcp(int family) { return ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0); }

}  // namespace

// Parses and prints again, so equal addresses give equal text. inet_pton wants all four decimal
// parts: "10.1" yields nullopt, as a host name does.
std::optional<std::string> NormalizedIPv4(const std::string& text) {
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  char out[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, out, sizeof out);
  return out;
}

// Brings the many spellings of an IPv6 address to one: "2001:DB8:0::1" becomes "2001:db8::1". An
// IPv4-mapped address comes back in dotted IPv4 form, because IPv6Text unwraps it.
std::optional<std::string> NormalizedIPv6(const std::string& text) {
  in6_addr address{};
  if (inet_pton(AF_INET6, text.c_str(), &address) != 1) return std::nullopt;
  return IPv6Text(address);
}

bool IsLocalNetworkAddress(const std::string& address) {
  in_addr a4{};
  if (inet_pton(AF_INET, address.c_str(), &a4) == 1) {
    const uint32_t a = ntohl(a4.s_addr);
    const auto in = [a](uint32_t network, int bits) { return (a >> (32 - bits)) == (network >> (32 - bits)); };
    return in(0x7F000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
           in(0xA9FE0000, 16);
  }
  in6_addr a6{};
  if (inet_pton(AF_INET6, address.c_str(), &a6) != 1) return false;
  // The mask drops the lowest bit of the first byte, so both fc and fd match: the whole unique
  // local range fc00::/7.
  return IN6_IS_ADDR_LOOPBACK(&a6) || IN6_IS_ADDR_LINKLOCAL(&a6) || (a6.s6_addr[0] & 0xFE) == 0xFC;
}

// Takes the first IPv4 address the resolver offers and ignores the rest. The lookup may block on
// the network, so a thread that must not wait should not call it.
std::optional<std::string> ResolveIPv4(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return text;
}

Socket Socket::CreateTcp(const std::string& address) {
  const bool ipv4 = !address.empty() && address.find(':') == std::string::npos;
  int fd = OpenTcp(ipv4 ? AF_INET : AF_INET6);
  if (fd < 0 && address.empty() && (errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT)) fd = OpenTcp(AF_INET);
  if (fd < 0) ThrowNetError("socket", errno);
  if (address.empty()) {
    int off = 0;  // serve IPv4 too, whatever the system's default is
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  }
  Socket socket(fd);
  socket.family_ = ipv4 ? AF_INET : AF_INET6;
  return socket;
}

uint16_t Socket::Bind(const std::string& address, uint16_t port) {
  int one = 1;
  // Lets a restarted server take its port back from connections in TIME_WAIT;
  // Linux still refuses a port another socket listens on.
  setsockopt(fd_.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  SocketAddress sa = MakeAddress(FamilyOf(), address, port);
  if (::bind(fd_.Get(), sa.get(), sa.length) != 0) ThrowNetError("bind", errno);
  // Port 0 lets the system choose, and the chosen port is returned; Activate stores it back in the
  // binding. Bound to 2121, it returns 2121 without another call.
  return port != 0 ? port : Local().port;  // only the system's choice needs asking
}

void Socket::Listen(int backlog) {
  if (::listen(fd_.Get(), backlog) != 0) ThrowNetError("listen", errno);
}

bool Socket::WaitReadable(int timeout_ms) const { return Wait(POLLIN, timeout_ms); }

bool Socket::WaitWritable(int timeout_ms) const { return Wait(POLLOUT, timeout_ms); }

// True means the next call will not wait, not that data is there: poll also reports errors and
// hang-ups this way. False means the time ran out.
bool Socket::Wait(short events, int timeout_ms) const {
  pollfd p[2] = {{fd_.Get(), events, 0}, {wake_fd_, POLLIN, 0}};
  for (;;) {
    int n = ::poll(p, wake_fd_ >= 0 ? 2 : 1, timeout_ms);
    // The wake-up is looked at before the socket, so a cancelled wait fails even when data is
    // ready. Without a wake descriptor, poll is given one entry and this revents stays 0. The
    // eventfd is not read here, so it stays signalled and later waits fail as well.
    if (n > 0 && p[1].revents != 0) ThrowNetError("wait", ECANCELED);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) ThrowNetError("poll", errno);
  }
}

Socket Socket::Accept() const {
  Socket client = TryAccept();  // a blocking listener waits in there
  if (!client.IsValid()) ThrowNetError("accept", EAGAIN);
  return client;
}

// An invalid Socket means that no client is queued, which ends AcceptPending's loop; that needs a
// non-blocking listener. Other failures throw and reach ListenLoop.
Socket Socket::TryAccept() const {
  for (;;) {
    SocketAddress sa;
    // On Linux the accepted socket does not inherit the listener's O_NONBLOCK, so the client
    // starts out blocking.
    int fd = ::accept4(fd_.Get(), sa.get(), &sa.length, SOCK_CLOEXEC);
    if (fd >= 0) {
      Socket client(fd);
      client.peer_ = ToEndpoint(sa);  // as accept gave it: no getpeername later
      return client;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) return Socket();
    if (errno != EINTR) ThrowNetError("accept", errno);
  }
}

void Socket::SetNonBlocking() {
  const int flags = ::fcntl(fd_.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.Get(), F_SETFL, flags | O_NONBLOCK) != 0) ThrowNetError("fcntl", errno);
  non_blocking_ = true;
}

// Only starts the connection. Once the socket turns writable, FinishConnect tells how it went.
void Socket::BeginConnect(const std::string& host, uint16_t port) {
  SocketAddress sa = MakeAddress(FamilyOf(), host, port);
  SetNonBlocking();
  // Interrupted, the connection goes on in the background, as when it is in progress.
  if (::connect(fd_.Get(), sa.get(), sa.length) != 0 && errno != EINPROGRESS && errno != EINTR)
    ThrowNetError("connect", errno);
}

void Socket::FinishConnect() {
  int error = 0;
  socklen_t length = sizeof error;
  // An attempt still in progress also reads as error 0, so the caller must have waited for
  // writability first. Reading SO_ERROR clears it.
  if (::getsockopt(fd_.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) ThrowNetError("getsockopt", errno);
  if (error != 0) ThrowNetError("connect", error);
  const int flags = ::fcntl(fd_.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) ThrowNetError("fcntl", errno);
  non_blocking_ = false;
}

// Keeps two outcomes apart: nullopt means nothing has arrived yet, while 0 means the peer has
// finished sending.
std::optional<std::size_t> Socket::ReceiveSome(char* buffer, std::size_t size) const {
  for (;;) {
    ssize_t n = ::recv(fd_.Get(), buffer, size, MSG_DONTWAIT);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
    if (errno != EINTR) ThrowNetError("recv", errno);
  }
}

// May take only part of the data; the caller sends the rest later. A result of 0 means there is no
// room now, and the caller should wait until the socket is writable.
std::size_t Socket::SendSome(const char* data, std::size_t size) const {
  for (;;) {
    const ssize_t n = ::send(fd_.Get(), data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    if (errno != EINTR) ThrowNetError("send", errno);
  }
}

std::size_t Socket::SendFile(int file_fd, int64_t* offset, std::size_t count) {
  // A blocking sendfile would wait inside the kernel for room, piece by
  // piece; the socket stays non-blocking from the first call on (every other
  // send and receive of a data connection asks not to wait anyway), and the
  // wait for room is made here, once per call.
  if (!non_blocking_) SetNonBlocking();
  for (;;) {
    // sendfile works on this copy and leaves the file's own position alone, so the caller's offset
    // moves only after a successful call.
    off_t pos = static_cast<off_t>(*offset);
    ssize_t n = ::sendfile(fd_.Get(), file_fd, &pos, count);
    if (n >= 0) {
      *offset = pos;
      // May be less than count, and is 0 at the end of the file, so callers must loop on the
      // result.
      return static_cast<std::size_t>(n);
    }
    if (errno == EAGAIN) {
      if (!WaitWritable(stall_ms_)) ThrowNetError("sendfile", EAGAIN);
      continue;
    }
    if (errno != EINTR) ThrowNetError("sendfile", errno);
  }
}

void Socket::SetStallTimeout(int timeout_ms) { stall_ms_ = timeout_ms; }

// Moves one step from socket to file through the pipe and returns its size, 0 once the peer has
// finished sending. The pipe must be empty on entry; after a failed write it still holds bytes and
// must not be used again.
std::size_t Socket::SpliceToFile(SplicePipe& pipe, int file_fd, int64_t* offset, std::size_t count) const {
  ssize_t in;
  do {
    in = ::splice(fd_.Get(), nullptr, pipe.write_fd_.Get(), nullptr, std::min(count, pipe.capacity_), SPLICE_F_MOVE | SPLICE_F_MORE);
  } while (in < 0 && errno == EINTR);
  if (in < 0) ThrowNetError("splice", errno);
  // The pipe holds only this step's bytes; all of them go into the file now.
  for (auto left = static_cast<std::size_t>(in); left > 0;) {
    loff_t pos = static_cast<loff_t>(*offset);
    const ssize_t out = ::splice(pipe.read_fd_.Get(), nullptr, file_fd, &pos, left, SPLICE_F_MOVE);
    if (out < 0 && errno == EINTR) continue;
    // Zero progress counts as EIO, since the loop would otherwise never end. A file failure is a
    // std::system_error, so a handler for NetError does not catch it.
    if (out <= 0) throw std::system_error(out < 0 ? errno : EIO, std::generic_category(), "Cannot write");
    *offset = pos;
    // The file may take less than was offered: of 65536 bytes it might write 40000, and the next
    // round offers the remaining 25536.
    left -= static_cast<std::size_t>(out);
  }
  return static_cast<std::size_t>(in);
}

WakeUp::~WakeUp() {
  if (fd_ >= 0) ::close(fd_);
}

// The eventfd is made on first request, so a session that opens no data channel spends no
// descriptor on it. A Signal before that does nothing, which is why ReplaceDataChannel signals
// again when the session is already terminating.
int WakeUp::Fd() {
  if (fd_ < 0) {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    fd_ = fd;
  }
  return fd_;
}

void WakeUp::Signal() const {
  const int fd = fd_;
  if (fd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);  // fails only when already signalled
}

SplicePipe::SplicePipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  read_fd_.Reset(fds[0]);
  write_fd_.Reset(fds[1]);
  // A larger pipe moves more per call; the kernel may refuse, leaving the default.
  ::fcntl(fds[1], F_SETPIPE_SZ, kSplicePipeSize);
  // Asks for the size really granted, as the request may have been refused or rounded.
  // SpliceToFile limits each step to it, so that one step always fits into the empty pipe.
  const int size = ::fcntl(fds[1], F_GETPIPE_SZ);
  capacity_ = size > 0 ? static_cast<std::size_t>(size) : 65536;
}

void Socket::SetControlOptions() {
  int one = 1;
  // Without TCP_NODELAY a short reply right after another (226 after 150)
  // waits for the client's delayed acknowledgement of the first.
  setsockopt(fd_.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  setsockopt(fd_.Get(), SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
  // Telnet clients may send the mark before ABOR as urgent data. Inline, that byte stays in its
  // place in the command stream instead of being set aside.
  setsockopt(fd_.Get(), SOL_SOCKET, SO_OOBINLINE, &one, sizeof one);
}

// While on, the kernel holds back partial segments; switching it off sends what is left, so a
// sender must switch it off after its last bytes.
void Socket::SetFullSegmentsOnly(bool on) const {
  const int value = on ? 1 : 0;
  setsockopt(fd_.Get(), IPPROTO_TCP, TCP_CORK, &value, sizeof value);
}

// Leaves the descriptor open, so Interrupt can call this from another thread: the session thread's
// blocked read ends, and the number cannot pass to a new socket before that thread closes it.
void Socket::Shutdown() const {
  if (fd_.Valid()) ::shutdown(fd_.Get(), SHUT_RDWR);
}

int Socket::FamilyOf() const {
  // Zero stands for a family not recorded, as no accept path sets it; the kernel is asked then.
  if (family_ != 0) return family_;
  int family = AF_INET;
  socklen_t length = sizeof family;
  if (::getsockopt(fd_.Get(), SOL_SOCKET, SO_DOMAIN, &family, &length) != 0) ThrowNetError("getsockopt", errno);
  return family;
}

Endpoint Socket::Local() const {
  SocketAddress sa;
  if (::getsockname(fd_.Get(), sa.get(), &sa.length) != 0) ThrowNetError("getsockname", errno);
  return ToEndpoint(sa);
}

std::vector<std::string> Socket::ServedAddresses() const {
  const Endpoint local = Local();
  const std::string port = ":" + std::to_string(local.port);
  if (!local.IsIPv6()) return {local.address + port};
  std::vector<std::string> served{"[" + local.address + "]" + port};
  int v6_only = 1;
  socklen_t length = sizeof v6_only;
  if (local.address == "::" && ::getsockopt(fd_.Get(), IPPROTO_IPV6, IPV6_V6ONLY, &v6_only, &length) == 0 && !v6_only)
    served.push_back("0.0.0.0" + port);
  return served;
}

Endpoint Socket::Peer() const {
  // The stored address still answers after the client has gone, when getpeername would fail.
  if (peer_) return *peer_;
  SocketAddress sa;
  if (::getpeername(fd_.Get(), sa.get(), &sa.length) != 0) ThrowNetError("getpeername", errno);
  return ToEndpoint(sa);
}

int SystemListenQueue() {
  int queue = 0;
  std::ifstream("/proc/sys/net/core/somaxconn") >> queue;
  // The kernel cuts a larger request down to its maximum; SOMAXCONN is the
  // floor when the setting cannot be read.
  return queue > SOMAXCONN ? queue : SOMAXCONN;
}

std::pair<uint16_t, uint16_t> SystemEphemeralPorts() {
  int first = 0, last = 0;
  std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> first >> last;
  // A file that cannot be read leaves zeros, which fail the first test. The checks also make sure
  // that both values fit the 16-bit casts below.
  if (first < 1024 || last > 65535 || first > last) return {32768, 60999};  // the kernel's default
  return {static_cast<uint16_t>(first), static_cast<uint16_t>(last)};
}

}  // namespace ftp
