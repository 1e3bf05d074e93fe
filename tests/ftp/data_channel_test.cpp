// Data connections and transfers: PORT, PASV, REST, ALLO, APPE, ABOR and
// the replies that frame a transfer, over real loopback sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "ftp/session.h"
#include "ftp/stream.h"
#include "support/file_server_fixture.h"

namespace {

class DataChannel : public FileServerTest {
 protected:
  // A file too big to fit into the socket buffers, so a download that the
  // client does not read stays running.
  void MakeBigFile(const std::string& name) {
    root.WriteSparse(name, 512ll << 20);
  }
  // Starts the download of a big file and waits until its first bytes
  // arrived, so the transfer is surely running.
  int RunningDownload(FtpClient& c, const std::string& name) {
    int fd = c.Passive(true);
    EXPECT_EQ(c.Command("RETR " + name).code, 150);
    char first[1024];
    EXPECT_GT(::recv(fd, first, sizeof first, MSG_WAITALL), 0);
    return fd;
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

TEST_F(DataChannel, BadPortIsRefusedAndTheSessionGoesOn) {
  root.Write("f.txt", "x");
  struct Case {
    const char *line, *reply;
  } cases[] = {
      {"PORT 10,0,0,9,19,137", "500 Illegal PORT command."},  // another host
      {"PORT 127,0,0,1,300,1", "501 Illegal PORT command."},
      {"PORT 127,0,0,1", "501 Illegal PORT command."},
      {"PORT 127,0,0,1,1,2,3", "501 Illegal PORT command."},
      {"PORT a,b,c,d,e,f", "501 Illegal PORT command."},
      {"PORT 127,0,0,1,-1,2", "501 Illegal PORT command."},
      {"PORT", "501 Illegal PORT command."},
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) EXPECT_EQ(c.Command(k.line).raw, k.reply + std::string("\r\n")) << k.line;
  EXPECT_EQ(c.Command("RETR f.txt").raw, "425 Can't open data connection.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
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
  EXPECT_EQ(c.Command("REST 300").code, 350);  // the very end: nothing left to send
  EXPECT_EQ(Download(c, "RETR f.txt"), "");
  EXPECT_EQ(c.Command("REST 301").code, 350);  // beyond it: refused, not an empty success
  c.Passive();
  EXPECT_EQ(c.Command("RETR f.txt").raw, "554 Restart position beyond the end of the file.\r\n");
  EXPECT_EQ(Download(c, "RETR f.txt"), content);
}

TEST_F(DataChannel, FileThatShrinksWhileSentFailsTheTransfer) {
  MakeBigFile("big.bin");
  FtpClient c;
  OpenLoggedIn(c);
  int fd = RunningDownload(c, "big.bin");
  std::filesystem::resize_file(root / "big.bin", 0);  // another program cuts the file
  ReadAll(fd);
  ::close(fd);
  EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
}

// /dev/full written through plain writes, since a device takes no splice.
class FullDevice : public ftp::TFileStream {
 public:
  FullDevice() : TFileStream(platform::UniqueFd(::open("/dev/full", O_WRONLY | O_CLOEXEC)), "full") {}
  int Handle() const override { return -1; }
};

TEST_F(DataChannel, FullDiskAnswers452) {
  files.storeFile = [](const std::string&, ftp::TUploadMode) -> ftp::TResult<ScriptedFiles::Stream> {
    return std::make_unique<FullDevice>();
  };
  FtpClient c;
  OpenLoggedIn(c);
  int fd = c.Passive();
  EXPECT_EQ(c.Command("APPE x").code, 150);
  ::send(fd, "data", 4, MSG_NOSIGNAL);
  ::close(fd);
  EXPECT_EQ(c.Read().raw, "452 Insufficient storage space.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, ResumedUploadWritesAtTheOffsetAndKeepsTheRest) {
  struct Case {
    const char *before, *sent, *after;
  } cases[] = {
      {"0123", "4567", "01234567"},              // a broken upload resumed
      {"0123456789", "abc", "0123abc789"},       // into the middle: the tail stays
      {"0123456789", "", "0123456789"},          // nothing sent: nothing lost
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) {
    root.Write("u.txt", k.before);
    EXPECT_EQ(c.Command("REST 4").code, 350);
    Upload(c, "STOR u.txt", k.sent);
    EXPECT_EQ(root.Read("u.txt"), k.after) << k.before << " + " << k.sent;
  }
}

// Records the sizes the engine sets, so that a test sees whether a file was cut.
class SizeRecorder : public ftp::TFileStream {
 public:
  SizeRecorder(const std::filesystem::path& file, std::vector<int64_t>& sizes)
      : TFileStream(platform::UniqueFd(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)), file), sizes_(sizes) {}
  void SetSize(int64_t size) override {
    sizes_.push_back(size);
    TFileStream::SetSize(size);
  }

 private:
  std::vector<int64_t>& sizes_;
};

TEST_F(DataChannel, StorCutsOnlyAFileThatHoldsBytes) {
  // A cut of an empty file changes nothing, yet some file systems then
  // flush the whole upload to disk when it is closed.
  struct Case {
    const char *before, *sent;
    std::vector<int64_t> cuts;
  } cases[] = {
      {"0123456789", "ab", {0}},
      {"", "ab", {}},
  };
  std::vector<int64_t> sizes;
  files.storeFile = [&](const std::string& name, ftp::TUploadMode) -> ftp::TResult<ScriptedFiles::Stream> {
    return std::make_unique<SizeRecorder>(root / name.substr(name.rfind('/') + 1), sizes);
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) {
    root.Write("u.txt", k.before);
    sizes.clear();
    Upload(c, "STOR u.txt", k.sent);
    EXPECT_EQ(root.Read("u.txt"), k.sent) << k.before;
    EXPECT_EQ(sizes, k.cuts) << k.before;
  }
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

TEST_F(DataChannel, TransferParametersAnswerEveryValue) {
  const std::string missing = "501 Syntax error in parameters or arguments.";
  const std::string unsupported = "504 Command not implemented for that parameter.";
  struct Case {
    std::string line, reply;
  } cases[] = {
      {"TYPE I", "200 Type set to I."}, {"TYPE a", "200 Type set to A."}, {"TYPE A N", "200 Type set to A."},
      {"TYPE L 8", "200 Type set to I."}, {"TYPE E", unsupported},        {"TYPE AI", unsupported},
      {"TYPE", missing},                  {"MODE s", "200 Mode set to S."}, {"MODE Z", unsupported},
      {"MODE B", unsupported},            {"MODE ", missing},              {"STRU f", "200 Structure set to F."},
      {"STRU R", unsupported},            {"STRU FF", unsupported},        {"STRU", missing},
  };
  FtpClient c;
  OpenLoggedIn(c);
  for (const auto& k : cases) EXPECT_EQ(c.Command(k.line).raw, k.reply + "\r\n") << k.line;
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
  // Plain, and with the Telnet interrupt in front: IAC IP IAC DM, with the
  // synch byte doubled, or with the byte sent as urgent data gone.
  for (std::string abort : {std::string("ABOR"), std::string("\xFF\xF4\xFF\xF2" "ABOR"),
                            std::string("\xFF\xF4\xFF\xFF" "ABOR"), std::string("\xFF\xF4\xF2" "ABOR")}) {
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

// While a download runs, NOOP and STAT are answered at once; every other
// command waits for the closing reply and is answered in order after it,
// so the replies stay in step with the commands.
TEST_F(DataChannel, CommandsDuringATransferAreAnsweredInOrderAfterIt) {
  root.WriteSparse("mid.bin", 8 << 20);  // far more than the socket buffers hold
  FtpClient c;
  OpenLoggedIn(c);
  int fd = c.Passive(true);
  EXPECT_EQ(c.Command("RETR mid.bin").code, 150);
  for (const char* later : {"PWD", "TYPE I", "SIZE mid.bin", "BOGUS", "HELP"}) c.Send(later);
  EXPECT_EQ(c.Command("NOOP").code, 200);
  const FtpReply status = c.Command("STAT");
  EXPECT_EQ(status.code, 213);
  EXPECT_EQ(status.text.rfind("Transfer in progress: ", 0), 0u) << status.raw;
  EXPECT_TRUE(c.Silent(200));  // the queued commands wait
  EXPECT_EQ(ReadAll(fd).size(), 8u << 20);
  ::close(fd);
  EXPECT_EQ(c.Read().raw, "226 Closing data connection.\r\n");
  for (int code : {257, 200, 213, 500, 214}) EXPECT_EQ(c.Read().code, code);
  EXPECT_EQ(c.Command("NOOP").code, 200);
  EXPECT_EQ(c.Command("PWD").code, 257);
}

TEST_F(DataChannel, StatReportsTheProgressOfAnUpload) {
  FtpClient c;
  OpenLoggedIn(c);
  int fd = c.Passive();
  EXPECT_EQ(c.Command("STOR up.bin").code, 150);
  const std::string part(100000, 'u');
  ASSERT_EQ(::send(fd, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
  std::string status;
  for (int i = 0; i < 100 && status != "Transfer in progress: 100000 bytes moved."; ++i) status = c.Command("STAT").text;
  EXPECT_EQ(status, "Transfer in progress: 100000 bytes moved.");
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(root.Read("up.bin"), part);
}

// ABOR goes before the commands that wait: 426 ends the transfer, 226
// answers the ABOR, then the others in order.
TEST_F(DataChannel, AbortOvertakesWaitingCommands) {
  MakeBigFile("big.bin");
  FtpClient c;
  OpenLoggedIn(c);
  int fd = RunningDownload(c, "big.bin");
  c.Send("PWD");
  c.Send("TYPE A");
  c.Send("ABOR");
  EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
  EXPECT_EQ(c.Read().raw, "226 Closing data connection.\r\n");
  EXPECT_EQ(c.Read().code, 257);
  EXPECT_EQ(c.Read().code, 200);
  ::close(fd);
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

// RFC 959: QUIT during a transfer ends the session after the closing reply.
TEST_F(DataChannel, QuitDuringATransferWaitsForItsEnd) {
  root.WriteSparse("mid.bin", 8 << 20);
  FtpClient c;
  OpenLoggedIn(c);
  int fd = RunningDownload(c, "mid.bin");
  c.Send("QUIT");
  EXPECT_TRUE(c.Silent(200));
  EXPECT_EQ(ReadAll(fd).size(), (8u << 20) - 1024);
  ::close(fd);
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(c.Read().code, 221);
  EXPECT_TRUE(c.ClosedBy());
}

TEST_F(DataChannel, AFloodOfCommandsDuringATransferEndsTheSession) {
  MakeBigFile("big.bin");
  FtpClient c;
  OpenLoggedIn(c);
  int fd = RunningDownload(c, "big.bin");
  std::string flood;
  for (int i = 0; i < 1000; ++i) flood += "PWD\r\n";
  c.SendRaw(flood);
  EXPECT_EQ(c.Read().raw, "421 Too many commands while a transfer runs: closing control connection.\r\n");
  EXPECT_TRUE(c.ClosedBy());
  ::close(fd);
}

// A transfer runs on its session's thread: no thread of its own.
TEST_F(DataChannel, TransfersTakeNoThreadsOfTheirOwn) {
  auto threads = [] {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
  };
  MakeBigFile("big.bin");
  constexpr int kSessions = 20;
  std::vector<std::unique_ptr<FtpClient>> clients;
  std::vector<int> data;
  for (int i = 0; i < kSessions; ++i) {
    clients.push_back(std::make_unique<FtpClient>());
    OpenLoggedIn(*clients.back());
  }
  const std::size_t idle = threads();
  for (auto& c : clients) data.push_back(RunningDownload(*c, "big.bin"));
  EXPECT_LE(threads(), idle + 2);  // a sanitizer may keep a thread of its own
  for (int fd : data) ::close(fd);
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
  EXPECT_EQ(c.Read().raw, "425 Can't open data connection.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, ResetDataConnectionFailsTheTransferOnly) {
  MakeBigFile("big.bin");
  FtpClient c;
  OpenLoggedIn(c);
  linger hard{1, 0};  // close with RST

  int fd = RunningDownload(c, "big.bin");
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
  EXPECT_EQ(c.Read().raw, "425 Can't open data connection.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(DataChannel, PassiveWaitEndsWithTheStallTimeOrAtAnAbort) {
  root.Write("f.txt", "x");
  server.DataStallTimeout = 300;  // shorter than the wait for the connection
  FtpClient c;
  OpenLoggedIn(c);
  c.Command("PASV");
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  EXPECT_EQ(c.Read().raw, "425 Can't open data connection.\r\n");
  server.DataStallTimeout = 0;
  for (const std::string abort : {"ABOR", "\xFF\xF4\xFF\xF2" "ABOR", "abor"}) {
    c.Command("PASV");
    EXPECT_EQ(c.Command("RETR f.txt").code, 150);
    c.Send(abort);
    EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
    EXPECT_EQ(c.Read().raw, "226 ABOR Command successful.\r\n");
  }
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

// A loopback port that never answers: its listener's queue is full, so
// the kernel drops every further attempt to connect without a word.
class SilentPort {
 public:
  SilentPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(listener_, 0), 0);
    EXPECT_EQ(::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length), 0);
    port_ = ntohs(a.sin_port);
    filler_ = ConnectTo("127.0.0.1", port_);  // takes the one place in the queue
  }
  ~SilentPort() {
    ::close(filler_);
    ::close(listener_);
  }
  std::string PortCommand() const {
    return "PORT 127,0,0,1," + std::to_string(port_ / 256) + "," + std::to_string(port_ % 256);
  }

 private:
  int listener_ = -1, filler_ = -1;
  uint16_t port_ = 0;
};

TEST_F(DataChannel, ActiveConnectIsBoundedAndAStopDoesNotWaitForIt) {
  server.DataConnectionTimeout = 300;
  root.Write("f.txt", "x");
  SilentPort silent;
  FtpClient c;
  OpenLoggedIn(c);
  EXPECT_EQ(c.Command(silent.PortCommand()).code, 200);
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  EXPECT_EQ(c.Read().raw, "425 Can't open data connection.\r\n");
  EXPECT_EQ(c.Command("NOOP").code, 200);

  // An ABOR ends the wait as it ends a passive one.
  server.DataConnectionTimeout = 3600 * 1000;
  EXPECT_EQ(c.Command(silent.PortCommand()).code, 200);
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  c.Send("ABOR");
  EXPECT_EQ(c.Read().raw, "426 Data connection closed abnormally.\r\n");
  EXPECT_EQ(c.Read().code, 226);

  EXPECT_EQ(c.Command(silent.PortCommand()).code, 200);
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  server.TerminateWaitTime = 2000;  // far less than the system's own attempts to connect last
  EXPECT_NO_THROW(server.SetActive(false));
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
