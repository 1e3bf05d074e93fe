// EPSV and EPRT beside PORT and PASV: IPv6 and IPv4 clients on one
// dual-stack listener, the peer checks, the refusals (one reply each, and
// the session goes on), and PASV on a fresh port of the configured range.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ftp/session.h"
#include "ftp/socket.h"
#include "support/file_server_fixture.h"

namespace {

// A port nobody listens on right now.
uint16_t FreePort() {
  // Port 0 lets the kernel pick a free port, and Bind returns its number. The probe goes out of
  // scope on return, so the number is not reserved for the caller.
  ftp::Socket probe = ftp::Socket::CreateTcp("127.0.0.1");
  return probe.Bind("127.0.0.1", 0);
}

// A listening socket on host, for EPRT and PORT to connect back to.
int ListenOn(const std::string& host, uint16_t& port) {
  ftp::Socket s = ftp::Socket::CreateTcp(host);
  port = s.Bind(host, 0);
  s.Listen(1);
  // The duplicate keeps the listening socket open after s is destroyed. Release hands over the
  // bare descriptor, so the caller must close it.
  return platform::UniqueFd(dup(s.Fd())).Release();
}

// Records the address each command line comes from.
class PeerEvents : public ftp::TServerEvents {
 public:
  explicit PeerEvents(EventLog& log) : log_(log) {}
  void CommandLine(ftp::TFTPServerThread& s, const std::string&) override {
    log_.Add("peer:" + s.Connection().Peer().address);
  }

 private:
  EventLog& log_;
};

class ExtendedChannel : public FileServerTest {
 protected:
  ExtendedChannel() {
    server.Bindings = {{"", 0}};  // as the program listens: every address, both families
    recorded.next = &peers;
  }
  // Sessions tell `peers` until they end, so the server stops first.
  ~ExtendedChannel() override {
    // peers is a member of this class and is destroyed before the base's members, hence the stop
    // here. An exception leaving a destructor would terminate the whole test program, so it is
    // swallowed.
    try {
      server.SetActive(false);
    } catch (const std::exception&) {
    }
  }
  PeerEvents peers{events};
  void OpenFrom(FtpClient& c, const char* host) {
    // The first call starts the server and later calls reuse it. Settings such as the passive port
    // range therefore have to be made before the first client opens.
    if (!server.Active()) server.SetActive(true);
    c.Connect(Port(), host);
    ASSERT_EQ(c.Read().code, 220);
    c.Login();
  }
  // Takes the port out of a reply such as "(|||50123|)": the search finds the bracket, four
  // characters are skipped, and stoi stops at the closing bar. Without that pattern the result is
  // 0, which no connection can use.
  static uint16_t EpsvPort(const FtpReply& reply) {
    EXPECT_EQ(reply.code, 229) << reply.raw;
    const auto open = reply.text.find("(|||");
    return open == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(reply.text.substr(open + 4)));
  }
};

TEST_F(ExtendedChannel, IPv6AndIPv4ClientsTransferOverEpsv) {
  root.Write("f.txt", "both families");
  for (const char* host : {"::1", "127.0.0.1"}) {
    FtpClient c;
    OpenFrom(c, host);
    EXPECT_TRUE(events.WaitFor(std::string("peer:") + host)) << "an IPv4 client shows as plain IPv4";
    const uint16_t port = EpsvPort(c.Command("EPSV"));
    // Connecting before RETR is enough: the kernel completes the connection on the listening port,
    // and the session picks it up when the transfer starts.
    int fd = ConnectTo(host, port);
    EXPECT_EQ(c.Command("RETR f.txt").code, 150);
    EXPECT_EQ(ReadAll(fd), "both families");
    ::close(fd);
    EXPECT_EQ(c.Read().code, 226);
  }
  FtpClient v4;
  OpenFrom(v4, "127.0.0.1");
  const FtpReply pasv = v4.Command("PASV");
  // rfind with position 0 can match at the start of the text alone, so this is a prefix test that
  // leaves the port numbers open.
  EXPECT_EQ(pasv.text.rfind("Entering Passive Mode (127,0,0,1,", 0), 0u) << "not an IPv4-mapped address";
  uint16_t port;
  const int listener = ListenOn("127.0.0.1", port);
  // PORT carries the port as two bytes, high one first: 50000 is sent as 195,80, since 195 * 256 +
  // 80 = 50000.
  EXPECT_EQ(v4.Command("PORT 127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256)).code, 200)
      << "the peer check compares the plain IPv4 address";
  ::close(listener);
}

TEST_F(ExtendedChannel, EprtConnectsBackToTheClient) {
  root.Write("f.txt", "over EPRT");
  // The second value is EPRT's protocol number: 2 for IPv6, 1 for IPv4.
  for (const auto& [host, family] : {std::pair{"::1", "2"}, std::pair{"127.0.0.1", "1"}}) {
    FtpClient c;
    OpenFrom(c, host);
    uint16_t port;
    const int listener = ListenOn(host, port);
    // The delimiter is whatever character comes first in the argument. Here it is "!" instead of
    // the usual "|", so a parser that insists on bars fails.
    EXPECT_EQ(c.Command(std::string("EPRT !") + family + "!" + host + "!" + std::to_string(port) + "!").raw,
              "200 EPRT Command successful.\r\n");
    EXPECT_EQ(c.Command("RETR f.txt").code, 150);
    const int fd = ::accept(listener, nullptr, nullptr);
    EXPECT_EQ(ReadAll(fd), "over EPRT");
    EXPECT_EQ(c.Read().code, 226);
    ::close(fd);
    ::close(listener);
  }
}

TEST_F(ExtendedChannel, RefusalsAnswerOnceAndTheSessionGoesOn) {
  FtpClient c;
  OpenFrom(c, "::1");
  // Expected for a protocol number that is neither 1 nor 2, as in "EPRT |3|" and "EPSV 7".
  const std::string other_host = "522 Network protocol not supported, use (1,2).\r\n";
  const std::string syntax = "501 Syntax error in parameters or arguments.\r\n";
  // The order matters. After EPSV ALL the session answers EPRT and PASV with 503, so the cases
  // expecting 522, 501 or 500 come before it. PASV stands on both sides to show the change.
  const std::pair<const char*, std::string> cases[] = {
      {"EPRT |2|::2|5000|", "500 Illegal EPRT command: data connections go to the client's own address.\r\n"},
      {"EPRT |1|127.0.0.1|5000|", "500 Illegal EPRT command: data connections go to the client's own address.\r\n"},
      {"EPRT |3|::1|5000|", other_host},
      {"EPRT", syntax},
      {"EPRT |2|::1|", syntax},
      {"EPRT |2|::1|0|", syntax},
      {"EPRT |2|::1|65536|", syntax},
      {"EPRT |2|::1|+80|", syntax},
      {"EPRT |2|127.0.0.1|5000|", syntax},
      {"EPRT |2|::1|5000|x", syntax},
      {"EPSV 1", "522 Network protocol not supported, use (2).\r\n"},
      {"EPSV 7", other_host},
      {"PASV", "522 This is an IPv6 connection: use EPSV or EPRT.\r\n"},
      {"PORT 127,0,0,1,4,1", "522 This is an IPv6 connection: use EPSV or EPRT.\r\n"},
      {"EPSV ALL", "200 EPSV Command successful.\r\n"},
      {"EPRT |2|::1|5000|", "503 EPSV ALL was sent: only EPSV sets up data connections.\r\n"},
      {"PASV", "503 EPSV ALL was sent: only EPSV sets up data connections.\r\n"},
  };
  for (const auto& [command, reply] : cases) {
    EXPECT_EQ(c.Command(command).raw, reply) << command;
    // Were a refusal answered twice, NOOP would read the leftover reply instead of its own 200.
    EXPECT_EQ(c.Command("NOOP").code, 200) << "after " << command;
  }
  EXPECT_NE(EpsvPort(c.Command("EPSV")), 0) << "EPSV still works after EPSV ALL";
}

TEST_F(ExtendedChannel, EpsvAcceptsOnlyTheClientsAddress) {
  root.Write("f.txt", "for the real client");
  FtpClient c;
  OpenFrom(c, "127.0.0.1");
  const uint16_t port = EpsvPort(c.Command("EPSV"));
  const int intruder = ConnectTo("127.0.0.1", port, "127.0.0.2");
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  EXPECT_EQ(ReadAll(intruder), "");
  const int fd = ConnectTo("127.0.0.1", port);
  EXPECT_EQ(ReadAll(fd), "for the real client");
  EXPECT_EQ(c.Read().code, 226);
  ::close(fd);
  ::close(intruder);
}

TEST_F(ExtendedChannel, PasvTakesAFreshPortOfTheRangeAfterPort) {
  const uint16_t passive = FreePort();
  // With a range of one port the whole PASV reply can be predicted, and a listener that is not
  // given up shows at once.
  server.PassivePortFirst = server.PassivePortLast = passive;
  server.PassiveExternalAddress = "203.0.113.9";  // never told to a client on the loopback
  const std::string expected = "227 Entering Passive Mode (127,0,0,1," + std::to_string(passive / 256) + "," +
                               std::to_string(passive % 256) + ").\r\n";
  FtpClient c;
  OpenFrom(c, "127.0.0.1");
  uint16_t client_port;
  const int listener = ListenOn("127.0.0.1", client_port);
  EXPECT_EQ(c.Command("PORT 127,0,0,1," + std::to_string(client_port / 256) + "," +
                      std::to_string(client_port % 256)).code,
            200);
  EXPECT_EQ(c.Command("PASV").raw, expected);
  // The first PASV still holds the range's single port, so this succeeds only if the session lets
  // go of its old listener before it binds the new one.
  EXPECT_EQ(c.Command("PASV").raw, expected) << "a second PASV is answered too";

  FtpClient other;  // the range's one port is taken by the first client
  OpenFrom(other, "127.0.0.1");
  EXPECT_EQ(other.Command("PASV").raw, "425 Can't open data connection.\r\n");
  EXPECT_EQ(other.Command("EPSV").raw, "425 Can't open data connection.\r\n");
  EXPECT_EQ(other.Command("NOOP").code, 200);
  ::close(listener);
}

TEST(Addresses, NormalisedFormsAndLocalNetworks) {
  // A mapped address comes out as plain IPv4, which lets peers be compared as text. Input of the
  // other family gives nullopt.
  EXPECT_EQ(ftp::NormalizedIPv6("::ffff:127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(ftp::NormalizedIPv6("0:0::1"), "::1");
  EXPECT_EQ(ftp::NormalizedIPv4("::1"), std::nullopt);
  EXPECT_EQ(ftp::NormalizedIPv6("1.2.3.4"), std::nullopt);
  for (const auto& [address, local] : std::initializer_list<std::pair<const char*, bool>>{
           {"127.0.0.1", true}, {"10.1.2.3", true}, {"172.16.0.1", true}, {"172.31.255.255", true},
           {"172.32.0.1", false}, {"192.168.1.1", true}, {"169.254.3.3", true}, {"192.169.0.1", false},
           {"203.0.113.9", false}, {"::1", true}, {"fe80::1", true}, {"fd00::5", true}, {"2001:db8::1", false}}) {
    EXPECT_EQ(ftp::IsLocalNetworkAddress(address), local) << address;
  }
}

}  // namespace
