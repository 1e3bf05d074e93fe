#include "ftp/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "ftp/errors.h"

namespace ftp {

bool NetError::IsResetOrAbort() const {
  return error_number_ == ECONNRESET || error_number_ == ECONNABORTED;
}

void ThrowNetError(const char* what, int error_number) {
  if (error_number == EADDRINUSE)
    throw NetError("Could not bind socket. Address and port are already in use.", error_number);
  throw NetError(std::string("Socket Error # ") + std::to_string(error_number) + " (" + what +
                     "): " + std::strerror(error_number),
                 error_number);
}

namespace {

sockaddr_in MakeAddress(const std::string& address, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (address.empty()) {
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
  } else if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    ThrowNetError("address", EINVAL);
  }
  return sa;
}

Endpoint ToEndpoint(const sockaddr_in& sa) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
  return {text, ntohs(sa.sin_port)};
}

}  // namespace

Socket Socket::CreateTcp() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowNetError("socket", errno);
  return Socket(fd);
}

uint16_t Socket::Bind(const std::string& address, uint16_t port) {
  int one = 1;
  // Lets a restarted server take its port back from connections in TIME_WAIT;
  // Linux still refuses a port another socket listens on.
  setsockopt(fd_.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa = MakeAddress(address, port);
  if (::bind(fd_.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) ThrowNetError("bind", errno);
  return Local().port;
}

void Socket::Listen(int backlog) {
  if (::listen(fd_.Get(), backlog) != 0) ThrowNetError("listen", errno);
}

bool Socket::WaitReadable(int timeout_ms) const { return Wait(POLLIN, timeout_ms); }

bool Socket::WaitWritable(int timeout_ms) const { return Wait(POLLOUT, timeout_ms); }

bool Socket::Wait(short events, int timeout_ms) const {
  pollfd p{fd_.Get(), events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms);
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) ThrowNetError("poll", errno);
  }
}

Socket Socket::Accept() const {
  for (;;) {
    int fd = ::accept4(fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) return Socket(fd);
    if (errno != EINTR) ThrowNetError("accept", errno);
  }
}

void Socket::Connect(const std::string& host, uint16_t port) {
  sockaddr_in sa = MakeAddress(host, port);
  while (::connect(fd_.Get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (errno != EINTR) ThrowNetError("connect", errno);
  }
}

std::size_t Socket::Receive(char* buffer, std::size_t size) const {
  for (;;) {
    ssize_t n = ::recv(fd_.Get(), buffer, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowNetError("recv", errno);
  }
}

void Socket::SendAll(const char* data, std::size_t size) const {
  while (size > 0) {
    ssize_t n = ::send(fd_.Get(), data, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowNetError("send", errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::size_t Socket::SendFile(int file_fd, int64_t* offset, std::size_t count) const {
  for (;;) {
    off_t pos = static_cast<off_t>(*offset);
    ssize_t n = ::sendfile(fd_.Get(), file_fd, &pos, count);
    if (n >= 0) {
      *offset = pos;
      return static_cast<std::size_t>(n);
    }
    if (errno != EINTR) ThrowNetError("sendfile", errno);
  }
}

void Socket::SetNonBlocking() {
  const int flags = ::fcntl(fd_.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd_.Get(), F_SETFL, flags | O_NONBLOCK) != 0) ThrowNetError("fcntl", errno);
}

void Socket::KeepUrgentDataInline() {
  int one = 1;
  setsockopt(fd_.Get(), SOL_SOCKET, SO_OOBINLINE, &one, sizeof one);
}

void Socket::Shutdown() const {
  if (fd_.Valid()) ::shutdown(fd_.Get(), SHUT_RDWR);
}

Endpoint Socket::Local() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) ThrowNetError("getsockname", errno);
  return ToEndpoint(sa);
}

Endpoint Socket::Peer() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(fd_.Get(), reinterpret_cast<sockaddr*>(&sa), &len) != 0) ThrowNetError("getpeername", errno);
  return ToEndpoint(sa);
}

}  // namespace ftp
