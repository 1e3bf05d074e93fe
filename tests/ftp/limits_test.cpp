// What a hostile or vanished client cannot hold for ever: an idle control
// connection, a stalled data connection, more sessions than allowed.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/file_server_fixture.h"
#include "support/tls_data.h"

namespace {

constexpr char kIdleReply[] = "421 Idle timeout: closing control connection.\r\n";
constexpr char kTooMany[] = "421 Too many connections; try again later.\r\n";

class Limits : public FileServerTest {};

TEST_F(Limits, IdleSessionIsClosedWith421) {
  server.IdleTimeout = 400;
  FtpClient silent, trickle, busy;
  Open(silent);
  Open(trickle);
  Open(busy);
  // Bytes that never end a line do not keep a session alive; whole lines do.
  for (int i = 0; i < 3; ++i) {
    trickle.SendRaw("N");
    EXPECT_EQ(busy.Command("NOOP").code, 200);
    ::usleep(100 * 1000);
  }
  EXPECT_EQ(silent.Read(2000).raw, kIdleReply);
  EXPECT_TRUE(silent.ClosedBy());
  EXPECT_EQ(trickle.Read(2000).raw, kIdleReply);
  EXPECT_TRUE(trickle.ClosedBy());
  EXPECT_EQ(busy.Command("NOOP").code, 200);  // past the time-out counted from its start
}

TEST_F(Limits, RunningTransferIsNotIdle) {
  root.WriteSparse("big", 64 << 20);
  server.IdleTimeout = 200;
  FtpClient c;
  OpenLoggedIn(c);
  const int fd = c.Passive(true);
  EXPECT_EQ(c.Command("RETR big").code, 150);
  EXPECT_TRUE(c.Silent(800));  // the download is not read: it runs on
  ::close(fd);
  EXPECT_EQ(c.Read().code, 426);
  EXPECT_EQ(c.Read(2000).raw, kIdleReply);  // idle again once it has ended
}

TEST_F(Limits, StalledDataConnectionFailsWith426) {
  root.WriteSparse("big", 64 << 20);
  server.DataStallTimeout = 1000;
  FtpClient c;
  OpenLoggedIn(c);
  for (const char* command : {"RETR big", "STOR up"}) {
    SCOPED_TRACE(command);
    const int fd = c.Passive(true);  // neither read from nor written to
    EXPECT_EQ(c.Command(command).code, 150);
    // Once, not once for every piece a send moves (that took over three times
    // the setting); the margin is for slow sanitizer builds.
    EXPECT_EQ(c.Read(2600).raw, "426 Data connection closed abnormally.\r\n");
    ::close(fd);
  }
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

// Replies pile up unread until the socket is full; the session then waits
// for room no longer than the stall time, and a stop does not wait for it.
TEST_F(Limits, ClientThatReadsNoReplyCannotHoldItsSession) {
  server.SetTls({TestServerTls(), false, false});
  server.HelpReply.assign(2000, std::string(100, 'h'));  // some 200 KB a reply
  struct Case {
    const char* name;
    bool tls;
    int stall_ms;  // 0: no limit, the stop ends the session
  } cases[] = {{"plain", false, 300}, {"TLS", true, 300}, {"plain, no limit", false, 0}, {"TLS, no limit", true, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (server.Active()) server.SetActive(false);
    server.DataStallTimeout = k.stall_ms;
    const std::size_t ended = events.Count("disconnect"), helps = events.Count("before:HELP");
    FtpClient c;
    Open(c);
    if (k.tls) c.StartTls();
    for (int i = 0; i < 200; ++i) c.Send("HELP");
    if (k.stall_ms > 0) {
      EXPECT_TRUE(events.WaitFor("disconnect", ended + 1, 60000));  // a bound against hanging only
    } else {
      EXPECT_TRUE(events.WaitFor("before:HELP", helps + 1));
      EXPECT_NO_THROW(server.SetActive(false));
      EXPECT_EQ(server.SessionCount(), 0u);
    }
  }
}

TEST_F(Limits, SessionCapsAnswerTheMaxConnectionReply) {
  struct Case {
    int total, per_address;
    bool other_address_admitted;
  } cases[] = {{2, 0, false}, {0, 2, true}};
  for (const auto& limits : cases) {
    SCOPED_TRACE(limits.total);
    if (server.Active()) server.SetActive(false);
    server.MaxConnections = limits.total;
    server.MaxConnectionsPerAddress = limits.per_address;
    auto first = std::make_unique<FtpClient>();
    FtpClient second;
    Open(*first);
    Open(second);
    FtpClient refused(Port());
    EXPECT_EQ(refused.Read().raw, kTooMany);
    EXPECT_TRUE(refused.ClosedBy());
    FtpClient elsewhere;
    elsewhere.Connect(Port(), "127.0.0.1", "127.0.0.2");
    EXPECT_EQ(elsewhere.Read().code, limits.other_address_admitted ? 220 : 421);
    elsewhere.Close();
    // A place freed is a place taken again.
    first.reset();
    for (int tries = 0; tries < 100 && server.SessionCount() >= 2; ++tries) ::usleep(20 * 1000);
    FtpClient next;
    Open(next);
  }
}

// Every session that ends wakes the stop's wait; a crowd of them ending at
// once must not use up the time it gives them.
TEST_F(Limits, AStopWaitsForManySessionsByTheClockNotByWakeUps) {
  std::vector<std::unique_ptr<FtpClient>> clients;
  for (int i = 0; i < 300; ++i) {
    clients.push_back(std::make_unique<FtpClient>());
    Open(*clients.back());
  }
  server.TerminateWaitTime = 3000;  // far more than 300 sessions take to end
  EXPECT_NO_THROW(server.SetActive(false));
  EXPECT_EQ(server.SessionCount(), 0u);
}

// The descriptors a process may have bound the sessions it holds: an idle
// one costs its control connection and nothing more.
TEST_F(Limits, AnIdleSessionHoldsOneOpenFile) {
  const auto open_descriptors = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  const auto before = open_descriptors();
  std::vector<std::unique_ptr<FtpClient>> clients;
  for (int i = 0; i < 50; ++i) {
    clients.push_back(std::make_unique<FtpClient>());
    OpenLoggedIn(*clients.back());
  }
  EXPECT_LE(open_descriptors() - before, 2 * 50 + 2);  // each: the client's end and the session's
}

// Out of descriptors, accept fails while the client stays queued; the
// listener waits for sessions to end instead of spinning on it.
TEST_F(Limits, ListenerBacksOffWhenOutOfDescriptors) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' own checks open descriptors and fail under the low limit.
  GTEST_SKIP() << "needs a build without AddressSanitizer/UBSan";
#endif
  server.SetActive(true);
  std::vector<int> clients;
  for (int i = 0; i < 5; ++i) clients.push_back(::socket(AF_INET, SOCK_STREAM, 0));
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  rlimit saved{};
  ::getrlimit(RLIMIT_NOFILE, &saved);
  const int lowest_free = ::dup(0);
  ::close(lowest_free);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(lowest_free);  // no new descriptor from here on
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  for (int fd : clients) ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::usleep(1000 * 1000);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_GT(events.Count("listen failed"), 0u);
  EXPECT_LT(events.Count("listen failed"), 50u);
  // Once descriptors are free again, the queued clients are greeted.
  for (int fd : clients) {
    char greeting[5] = {};
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    EXPECT_EQ(::recv(fd, greeting, 4, MSG_WAITALL), 4);
    EXPECT_STREQ(greeting, "220 ");
    ::close(fd);
  }
}

}  // namespace
