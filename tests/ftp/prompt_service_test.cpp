// Clients are served without waits they would feel: a short transfer's
// closing reply follows its data at once, and a crowd of clients connecting
// together is greeted without the kernel dropping any of them. The first is
// the only timed check; its limit is wide so a busy machine does not fail it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "support/file_server_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

class PromptService : public FileServerTest {};

// A held-back 226 waits for the client's delayed acknowledgement of the 150
// (40 ms on Linux, up to 200 ms elsewhere): 100 transfers would then take at
// least 4 s; without the wait they take a fraction of a second.
TEST_F(PromptService, ShortDownloadsAreClosedWithoutDelay) {
  root.Write("small.bin", std::string(4096, 'x'));
  FtpClient c;
  OpenLoggedIn(c);
  ASSERT_EQ(c.Command("TYPE I").code, 200);
  const auto start = Clock::now();
  for (int i = 0; i < 100; ++i) {
    const int fd = c.Passive();
    ASSERT_EQ(c.Command("RETR small.bin").code, 150);
    ASSERT_EQ(ReadAll(fd).size(), 4096u);
    ::close(fd);
    ASSERT_EQ(c.Read().code, 226);
  }
  EXPECT_LT(SecondsSince(start), 2.0);
}

// Starts a connection without waiting for it to be accepted.
int StartConnect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
  const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  EXPECT_TRUE(rc == 0 || errno == EINPROGRESS) << std::strerror(errno);
  return fd;
}

// Connection attempts the kernel had to send again: a SYN dropped because
// the listen queue was full is sent again after 1 s, then 3 s.
unsigned Retransmissions(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  EXPECT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size), 0);
  return info.tcpi_total_retrans;
}

// A crowd connecting together is greeted without the kernel dropping any
// attempt, however slow the machine: counted, not timed.
TEST_F(PromptService, HundredClientsConnectingAtOnceAreAllGreeted) {
  constexpr int kClients = 100;
  server.SetActive(true);
  const auto start = Clock::now();
  std::vector<pollfd> waiting;
  for (int i = 0; i < kClients; ++i) waiting.push_back({StartConnect(Port()), POLLIN, 0});
  std::vector<std::string> received(kClients);
  int greeted = 0;
  unsigned retransmissions = 0;
  while (greeted < kClients && SecondsSince(start) < 60) {
    if (::poll(waiting.data(), waiting.size(), 100) <= 0) continue;
    for (int i = 0; i < kClients; ++i) {
      if (!(waiting[i].revents & POLLIN)) continue;
      char buf[256];
      const ssize_t n = ::recv(waiting[i].fd, buf, sizeof buf, 0);
      if (n > 0) received[i].append(buf, static_cast<std::size_t>(n));
      if (n <= 0 || received[i].find("\r\n") != std::string::npos) {
        greeted += received[i].rfind("220 ", 0) == 0;
        retransmissions += Retransmissions(waiting[i].fd);
        ::close(waiting[i].fd);
        waiting[i].fd = -1;  // poll skips it from now on
      }
    }
  }
  for (const pollfd& p : waiting)
    if (p.fd >= 0) ::close(p.fd);
  EXPECT_EQ(greeted, kClients);
  EXPECT_EQ(retransmissions, 0u);
}

}  // namespace
