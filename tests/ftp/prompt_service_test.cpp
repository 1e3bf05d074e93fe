// Clients are served without waits they would feel: a short transfer's
// closing reply follows its data at once, and a crowd of clients connecting
// together is greeted without the kernel dropping any of them. These are the
// only timed checks; their limits are wide so a busy machine does not fail them.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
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

// When the listen queue overflows, the kernel drops the connection attempts
// and the clients try again only after 1 s, then 3 s: the crowd is then not
// greeted within 2.5 s, however fast the machine.
TEST_F(PromptService, HundredClientsConnectingAtOnceAreAllGreeted) {
  constexpr int kClients = 100;
  server.SetActive(true);
  const auto start = Clock::now();
  std::vector<pollfd> waiting;
  for (int i = 0; i < kClients; ++i) waiting.push_back({StartConnect(Port()), POLLIN, 0});
  std::vector<std::string> received(kClients);
  int greeted = 0;
  while (greeted < kClients && SecondsSince(start) < 2.5) {
    if (::poll(waiting.data(), waiting.size(), 100) <= 0) continue;
    for (int i = 0; i < kClients; ++i) {
      if (!(waiting[i].revents & POLLIN)) continue;
      char buf[256];
      const ssize_t n = ::recv(waiting[i].fd, buf, sizeof buf, 0);
      if (n > 0) received[i].append(buf, static_cast<std::size_t>(n));
      if (n <= 0 || received[i].find("\r\n") != std::string::npos) {
        greeted += received[i].rfind("220 ", 0) == 0;
        ::close(waiting[i].fd);
        waiting[i].fd = -1;  // poll skips it from now on
      }
    }
  }
  for (const pollfd& p : waiting)
    if (p.fd >= 0) ::close(p.fd);
  EXPECT_EQ(greeted, kClients);
}

}  // namespace
