// Data connections and transfers: PORT, PASV, REST, ALLO, APPE, ABOR and
// the replies that frame a transfer, over real loopback sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_server_fixture.h"

namespace {

class DataChannel : public FileServerTest {
 protected:
  // A file too big to fit into the socket buffers, so a download that the
  // client does not read stays running.
  void MakeBigFile(const std::string& name) {
    root.Write(name, "");
    std::filesystem::resize_file(root / name, 512ll << 20);
  }
  std::string Download(FtpClient& c, const std::string& command) {
    int fd = c.Passive();
    EXPECT_EQ(c.Command(command).code, 150);
    std::string data = ReadAll(fd);
    ::close(fd);
    EXPECT_EQ(c.Read().raw, "226 Closing data connection.\r\n");
    return data;
  }
  void Upload(FtpClient& c, const std::string& command, const std::string& data) {
    int fd = c.Passive();
    EXPECT_EQ(c.Command(command).code, 150);
    ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    ::close(fd);
    EXPECT_EQ(c.Read().raw, "226 Closing data connection.\r\n");
  }
};

TEST_F(DataChannel, PasvRepliesWithAWorkingListener) {
  root.Write("a.bin", std::string("\0\r\n\xff binary", 11));
  FtpClient c;
  OpenLoggedIn(c);
  FtpReply reply = c.Command("PASV");
  EXPECT_EQ(reply.text.rfind("Entering Passive Mode (127,0,0,1,", 0), 0u) << reply.text;
  EXPECT_EQ(reply.text.back(), '.');
  std::string host;
  uint16_t port;
  ParsePasv(reply.text, host, port);
  int fd = ConnectTo(host, port);
  EXPECT_EQ(c.Command("TYPE A").code, 200);  // bytes go unchanged whatever TYPE says
  EXPECT_EQ(c.Command("RETR a.bin").raw, "150 File status okay; about to open data connection.\r\n");
  EXPECT_EQ(ReadAll(fd), std::string("\0\r\n\xff binary", 11));
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
}

TEST_F(DataChannel, PortConnectsBackToTheClient) {
  root.Write("f.txt", "hello over PORT");
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ::listen(listener, 1);
  socklen_t len = sizeof sa;
  getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len);
  const unsigned port = ntohs(sa.sin_port);

  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("PORT 127,0,0,1," + std::to_string(port / 256) + "," + std::to_string(port % 256)).raw,
            "200 PORT Command successful.\r\n");
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  int fd = ::accept(listener, nullptr, nullptr);
  EXPECT_EQ(ReadAll(fd), "hello over PORT");
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);  // an active channel connects again
  fd = ::accept(listener, nullptr, nullptr);
  EXPECT_EQ(ReadAll(fd), "hello over PORT");
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  ::close(listener);
}

TEST_F(DataChannel, PortToAnotherHostIsRefused) {
  root.Write("f.txt", "x");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("PORT 10,0,0,9,19,137").raw, "500 Illegal PORT command.\r\n");
  EXPECT_EQ(c.Command("PORT 127,0,0,1,300,1").code, 500);
  EXPECT_EQ(c.Command("RETR f.txt").raw, "425 Can't open data connection.\r\n");
  c.Send("PORT 127,0,0,1");  // malformed: ends the session
  EXPECT_TRUE(c.ClosedBy());
}

TEST_F(DataChannel, PortToAPrivilegedPortIsRefused) {
  root.Write("f.txt", "x");
  FtpClient c;
  OpenLoggedIn(c);
  for (const char* line : {"PORT 127,0,0,1,0,21", "PORT 127,0,0,1,3,255", "PORT 127,0,0,1,0,0", "EPRT |1|127.0.0.1|21|"})
    EXPECT_EQ(c.Command(line).code, 504) << line;
  EXPECT_EQ(c.Command("RETR f.txt").code, 425);  // no channel was made
  EXPECT_EQ(c.Command("PORT 127,0,0,1,4,0").code, 200);  // 1024 is the first port allowed
}

TEST_F(DataChannel, UploadWithoutChannelLeavesTheFileAlone) {
  root.Write("keep.txt", "precious");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("STOR keep.txt").code, 425);
  EXPECT_EQ(root.Read("keep.txt"), "precious");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, RestartOffsetAppliesOnce) {
  std::string content;
  for (int i = 0; i < 300; ++i) content += static_cast<char>('a' + i % 26);
  root.Write("f.txt", content);
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("REST 100").raw, "350 Requested file action pending further information.\r\n");
  EXPECT_EQ(Download(c, "RETR f.txt"), content.substr(100));
  EXPECT_EQ(Download(c, "RETR f.txt"), content);
  EXPECT_EQ(c.Command("REST junk").code, 350);
  EXPECT_EQ(Download(c, "RETR f.txt"), content);
  EXPECT_EQ(c.Command("REST 999999").code, 350);  // beyond the end: nothing to send
  EXPECT_EQ(Download(c, "RETR f.txt"), "");
}

TEST_F(DataChannel, ResumedUploadWritesAtTheOffset) {
  root.Write("u.txt", "0123456789");
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("REST 4");
  Upload(c, "STOR u.txt", "abc");
  const std::string stored = root.Read("u.txt");
  ASSERT_EQ(stored.size(), 7u);
  EXPECT_EQ(stored.substr(4), "abc");
}

TEST_F(DataChannel, AllocationNeverPadsOrCuts) {
  root.Write("log.txt", "abc");
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("ALLO 5000").raw, "200 ALLO Command successful.\r\n");
  Upload(c, "STOR ten.bin", "0123456789");
  EXPECT_EQ(std::filesystem::file_size(root / "ten.bin"), 10u);
  Upload(c, "APPE log.txt", "def");
  EXPECT_EQ(root.Read("log.txt"), "abcdef");
  EXPECT_EQ(c.Command("ALLO R 10").code, 200);
  EXPECT_EQ(c.Command("ALLO 10 R 5").code, 200);
}

TEST_F(DataChannel, TransferParametersTakeOneCharacter) {
  struct Case {
    std::string line, reply;
  } cases[] = {
      {"TYPE I", "200 Type set to I."}, {"TYPE a", "200 Type set to A."}, {"TYPE E", "200 Type set to E."},
      {"MODE s", "200 Mode set to S."}, {"STRU r", "200 Structure set to R."}, {"STRU X", "200 Structure set to X."},
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) EXPECT_EQ(c.Command(k.line).raw, k.reply + "\r\n") << k.line;
  for (const char* silent : {"TYPE", "TYPE A N", "MODE ", "STRU FF"}) {
    c.Send(silent);
    EXPECT_TRUE(c.Silent(200)) << silent;
  }
}

TEST_F(DataChannel, AbortWhileIdle) {
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command("ABOR").raw, "226 ABOR Command successful.\r\n");
  c.Passive();
  EXPECT_EQ(c.Command("ABOR").raw, "226 ABOR Command successful.\r\n");
}

TEST_F(DataChannel, AbortDuringDownloadAnswers426Then226) {
  MakeBigFile("big.bin");
  for (std::string abort : {std::string("ABOR"), std::string("\xFF\xF4\xFF\xFF" "ABOR")}) {
    FtpClient c;
    OpenLoggedIn(c);
    int fd = c.Passive(true);
    EXPECT_EQ(c.Command("RETR big.bin").code, 150);
    c.Send(abort);
    EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
    EXPECT_EQ(c.Read().raw, "226 Closing data connection.\r\n");
    ::close(fd);
    EXPECT_EQ(c.Command("LIST").raw, "425 Can't open data connection.\r\n");  // the channel has finished
  }
}

TEST_F(DataChannel, GatedCommandsGoUnansweredDuringATransfer) {
  MakeBigFile("big.bin");
  FtpClient c;
  OpenLoggedIn(c);
  int fd = c.Passive(true);
  EXPECT_EQ(c.Command("RETR big.bin").code, 150);
  for (const char* gated : {"PWD", "TYPE I", "PASV"}) {
    c.Send(gated);
    EXPECT_TRUE(c.Silent(200)) << gated;
  }
  EXPECT_EQ(c.Command("NOOP").code, 200);
  EXPECT_EQ(c.Command("HELP").code, 214);
  EXPECT_EQ(c.Command("BOGUS").code, 500);
  c.Send("ABOR");
  EXPECT_EQ(c.Read().code, 426);
  EXPECT_EQ(c.Read().code, 226);
  ::close(fd);
  EXPECT_EQ(c.Command("PWD").code, 257);
}

TEST_F(DataChannel, UsedPassiveChannelFailsTheSecondTransfer) {
  root.Write("a.txt", "a");
  FtpClient c;
  OpenLoggedIn(c);
  int fd = c.Passive();
  EXPECT_EQ(c.Command("LIST").raw, "125 File status okay; about to open data connection.\r\n");
  ReadAll(fd);
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(c.Command("NLST").code, 125);
  EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, ResetDataConnectionFailsTheTransferOnly) {
  MakeBigFile("big.bin");
  FtpClient c;
  OpenLoggedIn(c);
  linger hard{1, 0};  // close with RST

  int fd = c.Passive(true);
  EXPECT_EQ(c.Command("RETR big.bin").code, 150);
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(fd);
  EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");

  c.Command("ALLO 100000");
  fd = c.Passive();
  EXPECT_EQ(c.Command("STOR part.bin").code, 150);
  ::send(fd, "first bytes", 11, MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  ::close(fd);
  EXPECT_EQ(c.Read().code, 426);
  EXPECT_EQ(root.Read("part.bin"), "first bytes");  // what arrived, without the ALLO padding
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, PassiveChannelAcceptsOnlyTheClientsAddress) {
  root.Write("f.txt", "for the real client");
  FtpClient c;
  OpenLoggedIn(c);
  FtpReply reply = c.Command("PASV");
  std::string host;
  uint16_t port;
  ParsePasv(reply.text, host, port);
  int intruder = ConnectTo(host, port, "127.0.0.2");
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  EXPECT_EQ(ReadAll(intruder), "");  // closed at once, nothing sent
  int fd = ConnectTo(host, port);
  EXPECT_EQ(ReadAll(fd), "for the real client");
  EXPECT_EQ(c.Read().code, 226);
  ::close(fd);
  ::close(intruder);
}

TEST_F(DataChannel, PassiveWaitIsBounded) {
  server.DataConnectionTimeout = 300;
  root.Write("f.txt", "x");
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("PASV");
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, SessionEndsWhileAWorkerRuns) {
  MakeBigFile("big.bin");
  {
    FtpClient c;
    OpenLoggedIn(c);
    int fd = c.Passive(true);
    EXPECT_EQ(c.Command("RETR big.bin").code, 150);
    c.Close();  // the control connection goes; the transfer may go on
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(fd);  // and now the data connection too
    EXPECT_TRUE(events.WaitFor("disconnect"));
  }
  FtpClient d;
  OpenLoggedIn(d);
  int fd = d.Passive(true);
  EXPECT_EQ(d.Command("RETR big.bin").code, 150);
  server.SetActive(false);  // stopping cuts the running transfer short
  EXPECT_FALSE(server.Active());
  ::close(fd);
}

}  // namespace
