// Explicit FTPS over real loopback sockets: AUTH TLS, PBSZ, PROT, CCC, REIN,
// protected transfers with and without a resumed session, required
// encryption, and clients that break the handshake.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "ftp/tls_context.h"
#include "support/file_server_fixture.h"
#include "support/tls_data.h"

namespace {

// Lets a unique_ptr release the reference that TlsSession hands to its caller. Tests hold a
// Session for as long as a data connection may need it.
struct SessionFree {
  void operator()(SSL_SESSION* s) const { SSL_SESSION_free(s); }
};
using Session = std::unique_ptr<SSL_SESSION, SessionFree>;

class Tls : public FileServerTest {
 protected:
  // The second flag requires encryption for login and the third requires data connections to
  // resume the control session. Both start off, and a test that needs one calls SetTls again
  // before it opens its client.
  Tls() { server.SetTls({TestServerTls(), false, false}); }

  // AUTH TLS, login, PBSZ 0 and PROT P.
  void OpenProtected(FtpClient& c) {
    // The order matters: AUTH discards an earlier login, and PROT is refused until PBSZ has been
    // sent.
    Open(c);
    c.StartTls();
    c.Login();
    ASSERT_EQ(c.Command("PBSZ 0").raw, "200 PBSZ=0\r\n");
    ASSERT_EQ(c.Command("PROT P").raw, "200 Protection level set to P.\r\n");
  }
  // PASV, then the command, then the data connection's handshake.
  std::unique_ptr<TlsData> OpenData(FtpClient& c, const std::string& command, SSL_SESSION* resume) {
    // The data socket is connected before the command goes out, and the handshake starts only
    // after the 1xx reply. Dividing by 100 accepts any code of that group.
    int fd = c.Passive();
    EXPECT_EQ(c.Command(command).code / 100, 1);
    return std::make_unique<TlsData>(fd, resume);
  }
  std::string PlainDownload(FtpClient& c, const std::string& command) {
    int fd = c.Passive();
    EXPECT_EQ(c.Command(command).code, 150);
    std::string bytes = ReadAll(fd);
    ::close(fd);
    EXPECT_EQ(c.Read().code, 226);
    return bytes;
  }
  // The control connection's session is fetched anew for each transfer and offered for resumption.
  // The closing reply is read only after the data has ended, which keeps the control replies in
  // step for the next command. Pass reused to learn whether the server took the offer.
  std::string Download(FtpClient& c, const std::string& command, bool* reused = nullptr) {
    Session session(c.TlsSession());
    auto data = OpenData(c, command, session.get());
    EXPECT_TRUE(data->Ok());
    if (reused) *reused = data->Reused();
    std::string bytes = data->ReadAll();
    EXPECT_EQ(c.Read().raw, "226 Closing data connection.\r\n");
    return bytes;
  }
};

TEST_F(Tls, ProtectedDownloadUploadAndListingResumeTheControlSession) {
  // The odd 17 bytes make the last block a short one.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // Multiples of 7 repeat every 256 bytes, so blocks of 4096 would all look alike. Adding i / 4096
  // shifts each block by one, and a lost or swapped neighbour shows up in the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
  root.Write("big.bin", big);
  FtpClient c;
  OpenProtected(c);
  bool reused = false;
  EXPECT_EQ(Download(c, "RETR big.bin", &reused), big);
  EXPECT_TRUE(reused);
  // The offset applies to the next RETR, which must then deliver everything from byte 1000 on.
  EXPECT_EQ(c.Command("REST 1000").code, 350);
  EXPECT_EQ(Download(c, "RETR big.bin"), big.substr(1000));

  {
    Session session(c.TlsSession());
    auto data = OpenData(c, "STOR up.bin", session.get());
    ASSERT_TRUE(data->Ok());
    EXPECT_TRUE(data->SendAndFinish(big));  // the server answers close_notify
  }
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(root.Read("up.bin"), big);

  const std::string listing = Download(c, "NLST");
  EXPECT_NE(listing.find("big.bin\r\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("up.bin\r\n"), std::string::npos) << listing;
}

// PROT C leaves the commands encrypted while the data socket is read without any handshake, so the
// file must arrive as it is.
TEST_F(Tls, ProtClearSendsDataInClearUnderAProtectedControlConnection) {
  root.Write("f.txt", "plain data");
  FtpClient c;
  Open(c);
  c.StartTls();
  c.Login();
  EXPECT_EQ(c.Command("PBSZ 0").code, 200);
  EXPECT_EQ(c.Command("PROT C").raw, "200 Protection level set to C.\r\n");
  EXPECT_EQ(PlainDownload(c, "RETR f.txt"), "plain data");
}

// Each table is one conversation, and its rows depend on those before them: PROT P fails until
// PBSZ has come, then works, in lower case too. PBSZ takes any size but answers 0. None of this
// needs a login, which follows at the end.
TEST_F(Tls, SecurityCommandsAnswerInOrder) {
  struct Step {
    const char* command;
    const char* reply;
  };
  const Step before_auth[] = {
      {"PBSZ 0", "503 Send AUTH TLS first.\r\n"},
      {"PROT P", "503 Send AUTH TLS first.\r\n"},
      {"AUTH KERBEROS_V4", "504 Unknown security mechanism; use AUTH TLS.\r\n"},
      {"CCC", "534 CCC refused: the control connection stays encrypted.\r\n"},
  };
  const Step after_auth[] = {
      {"PROT P", "503 Send PBSZ 0 first.\r\n"},
      {"AUTH TLS", "503 TLS is already active on this connection.\r\n"},
      {"PBSZ 1024", "200 PBSZ=0\r\n"},
      {"PROT S", "536 Protection level S is not supported; use C or P.\r\n"},
      {"PROT E", "536 Protection level E is not supported; use C or P.\r\n"},
      {"PROT X", "504 Unknown protection level.\r\n"},
      {"prot p", "200 Protection level set to P.\r\n"},
      {"CCC", "534 CCC refused: the control connection stays encrypted.\r\n"},
      {"FEAT", "211-Extensions supported:\r\n AUTH TLS\r\n EPRT\r\n EPSV\r\n PBSZ\r\n PROT\r\n REST STREAM\r\n SIZE\r\n TVFS\r\n UTF8\r\n211 End\r\n"},
  };
  FtpClient c;
  Open(c);
  for (const Step& s : before_auth) EXPECT_EQ(c.Command(s.command).raw, s.reply) << s.command;
  c.StartTls();
  for (const Step& s : after_auth) EXPECT_EQ(c.Command(s.command).raw, s.reply) << s.command;
  c.Login();  // the session goes on over TLS
}

// Both the login and the name given before AUTH are forgotten: PWD is refused, and PASS asks for
// USER first.
TEST_F(Tls, AuthAsksForANewLogin) {
  FtpClient c;
  Open(c);
  c.Login();
  c.StartTls();
  EXPECT_EQ(c.Command("PWD").code, 530);
  EXPECT_EQ(c.Command("PASS again").code, 503);
}

TEST_F(Tls, AuthSslIsAnAlias) {
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("AUTH SSL").raw, "234 AUTH SSL successful.\r\n");
  // The handshake is done directly on the socket to show that the 234 is followed by real TLS. The
  // test owns the returned object and frees it.
  SSL* ssl = ClientHandshake(c.Fd(), nullptr);
  ASSERT_NE(ssl, nullptr);
  SSL_free(ssl);
}

// REIN resets the login, the PBSZ step and the data protection level, but not the encryption of
// the control connection: the second login goes through the same client without another AUTH.
TEST_F(Tls, ReinKeepsTlsButDataGoesInClearUntilProtAgain) {
  root.Write("f.txt", "after rein");
  FtpClient c;
  OpenProtected(c);
  EXPECT_EQ(c.Command("REIN").code, 220);
  EXPECT_EQ(c.Command("PWD").code, 530);
  c.Login();
  EXPECT_EQ(c.Command("PROT P").code, 503);  // PBSZ is to come again
  EXPECT_EQ(PlainDownload(c, "RETR f.txt"), "after rein");
}

TEST_F(Tls, WithoutTlsTheCommandsAreRefusedAndFeatListsNoTls) {
  // Empty settings undo what the fixture's constructor switched on. Plain login must go on
  // working.
  server.SetTls({});
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("AUTH TLS").raw, "502 TLS is not enabled on this server.\r\n");
  EXPECT_EQ(c.Command("FEAT").raw, "211-Extensions supported:\r\n EPRT\r\n EPSV\r\n REST STREAM\r\n SIZE\r\n TVFS\r\n UTF8\r\n211 End\r\n");
  c.Login();
}

// The refusal comes at USER, before the client has sent its password. The name is not kept either,
// so a PASS sent all the same gets 503.
TEST_F(Tls, RequiredEncryptionRefusesAPlainLogin) {
  server.SetTls({TestServerTls(), true, false});
  FtpClient plain;
  Open(plain);
  EXPECT_EQ(plain.Command("USER bob").raw,
            "530 This server requires encryption: connect with AUTH TLS (explicit FTPS) to log in.\r\n");
  EXPECT_EQ(plain.Command("PASS secret").code, 503);
  EXPECT_EQ(plain.Command("PWD").code, 530);

  FtpClient secure;
  Open(secure);
  secure.StartTls();
  secure.Login();
}

TEST_F(Tls, RequiredReuseRefusesADataConnectionWithAFreshSession) {
  server.SetTls({TestServerTls(), false, true});
  root.Write("f.txt", "only for the owner");
  FtpClient c;
  OpenProtected(c);
  {
    // Passing no session forces a full handshake. The transfer command has already been answered
    // with a 1xx, so the refusal arrives as its final reply, and no byte of the file may have been
    // sent.
    auto fresh = OpenData(c, "RETR f.txt", nullptr);
    EXPECT_EQ(c.Read().raw,
              "425 Data connection refused: its TLS session does not resume the control connection's.\r\n");
    EXPECT_EQ(fresh->ReadAll(), "");
  }
  // A session of another client's control connection does not count either.
  FtpClient other;
  OpenProtected(other);
  Session foreign(other.TlsSession());
  {
    auto stolen = OpenData(c, "RETR f.txt", foreign.get());
    EXPECT_FALSE(stolen->Reused());
    EXPECT_EQ(c.Read().code, 425);
  }
  // After two refusals the same control connection still serves a transfer that resumes its own
  // session.
  bool reused = false;
  EXPECT_EQ(Download(c, "RETR f.txt", &reused), "only for the owner");
  EXPECT_TRUE(reused);
}

// This is the counterpart of the test above: with the third flag off, a full handshake on the data
// connection is enough.
TEST_F(Tls, WithoutRequiredReuseAFreshSessionIsServed) {
  root.Write("f.txt", "python style");
  FtpClient c;
  OpenProtected(c);
  auto data = OpenData(c, "RETR f.txt", nullptr);
  ASSERT_TRUE(data->Ok());
  EXPECT_FALSE(data->Reused());
  EXPECT_EQ(data->ReadAll(), "python style");
  EXPECT_EQ(c.Read().code, 226);
}

TEST_F(Tls, PlainDataConnectionUnderProtPIsRefusedAndTheSessionGoesOn) {
  root.Write("f.txt", "secret");
  FtpClient c;
  OpenProtected(c);
  int fd = c.Passive();
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  ::send(fd, "GET / HTTP/1.0\r\n\r\n", 18, MSG_NOSIGNAL);
  // The server may answer the plain text with a TLS alert, so the check is that the content is
  // absent, not that nothing came.
  EXPECT_EQ(ReadAll(fd).find("secret"), std::string::npos);
  ::close(fd);
  EXPECT_EQ(c.Read().code, 425);
  EXPECT_EQ(Download(c, "RETR f.txt"), "secret");
}

TEST_F(Tls, BrokenHandshakesEndOnlyTheirSession) {
  struct Case {
    const char* name;
    std::string bytes;  // sent after 234; the client then closes its side
  };
  // The first bytes of a TLS 1.2 ClientHello record, cut inside its body.
  const std::string cut_hello("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
  // The cut record announces 512 bytes (02 00) but only six follow its five-byte header. Its
  // length, 11, is given explicitly because the bytes contain zeros, at which a plain C string
  // would end.
  const Case cases[] = {
      {"garbage", "USER bob\r\nPASS secret\r\n"},
      {"cut hello", cut_hello},
      {"nothing", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FtpClient c;
    Open(c);
    EXPECT_EQ(c.Command("AUTH TLS").code, 234);
    // The client then closes only its sending side. The server sees the end of input in the middle
    // of the handshake, and the client can still watch the connection being closed.
    if (!k.bytes.empty()) c.SendRaw(k.bytes);
    ::shutdown(c.Fd(), SHUT_WR);
    EXPECT_TRUE(c.ClosedBy());
  }
  // A full protected login after the three broken ones shows that the server itself was not
  // harmed.
  FtpClient healthy;
  OpenProtected(healthy);
}

TEST_F(Tls, GarbageAfterTheHandshakeEndsTheSession) {
  FtpClient c;
  Open(c);
  c.StartTls();
  c.Login();
  ::send(c.Fd(), "PWD\r\n", 5, MSG_NOSIGNAL);  // plain text where records belong
  // The session ends on the server's side in its own time, so the count is read only after the
  // disconnect event.
  EXPECT_TRUE(events.WaitFor("disconnect"));
  EXPECT_EQ(server.SessionCount(), 0u);
}

TEST_F(Tls, StalledHandshakeTimesOut) {
  // The limit is far below the 5000 that ClosedBy is given, so a slow machine does not fail the
  // test.
  server.TlsHandshakeTimeout = 300;
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("AUTH TLS").code, 234);
  // This is a bare record header: the server has received something but keeps waiting for a body
  // that never comes. The connection is left open, so only the time limit can end it.
  c.SendRaw(std::string("\x16\x03\x01\x02\x00", 5));
  EXPECT_TRUE(c.ClosedBy(5000));
  EXPECT_TRUE(events.WaitFor("disconnect"));
}

TEST_F(Tls, PlainCommandsPipelinedAfterAuthAreDropped) {
  FtpClient c;
  Open(c);
  // Both lines go out in one write, so USER may already be in the server's buffer when AUTH is
  // handled. Whatever came in clear before the handshake must not count as a command inside TLS.
  c.SendRaw("AUTH TLS\r\nUSER mallory\r\n");
  EXPECT_EQ(c.Read().code, 234);
  SSL* ssl = ClientHandshake(c.Fd(), nullptr);
  ASSERT_NE(ssl, nullptr);
  // Had "USER mallory" counted, PASS would log in.
  const std::string pass = "PASS x\r\n";
  SSL_write(ssl, pass.data(), static_cast<int>(pass.size()));
  // The buffer is zeroed and the read leaves its last byte alone, so the reply is always a
  // terminated string.
  char reply[256] = {};
  ASSERT_GT(SSL_read(ssl, reply, sizeof reply - 1), 0);
  EXPECT_EQ(std::string(reply).substr(0, 4), "503 ");
  SSL_free(ssl);
}

TEST_F(Tls, AbortDuringAProtectedDownload) {
  // A sparse file takes next to no disk space, yet 256 MiB is too much to be sent before ABOR
  // arrives.
  root.WriteSparse("big.bin", 256ll << 20);
  FtpClient c;
  OpenProtected(c);
  Session session(c.TlsSession());
  auto data = OpenData(c, "RETR big.bin", session.get());
  ASSERT_TRUE(data->Ok());
  // Waiting for this event makes sure that ABOR meets a transfer and not an idle session.
  EXPECT_TRUE(events.WaitFor("before:RETR big.bin"));
  EXPECT_EQ(c.Command("ABOR").code, 426);
  EXPECT_EQ(c.Read().code, 226);
  data.reset();
  // ABOR gets two replies, 426 for the transfer and 226 for itself. The NOOP shows that no further
  // one is left over to be taken for the next answer.
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

// The client reads nothing of the download: the server soon waits for room
// on the data connection, and the control connection is served meanwhile.
TEST_F(Tls, StatAndAborAreAnsweredWhileAProtectedDownloadIsNotRead) {
  root.WriteSparse("big.bin", 256ll << 20);
  FtpClient c;
  OpenProtected(c);
  Session session(c.TlsSession());
  const int fd = c.Passive(true);
  EXPECT_EQ(c.Command("RETR big.bin").code, 150);
  TlsData data(fd, session.get());
  ASSERT_TRUE(data.Ok());
  // STAT until five answers in a row tell the same progress, past the first
  // bytes: the transfer then waits for room (two could both come between
  // the same two steps).
  long long moved = 0;
  // Counts how many answers in a row repeated the one before; any progress, or a count still at
  // zero, sets it back to 0.
  int same = 0;
  for (int i = 0; i < 1000 && same < 5; ++i) {
    const long long previous = moved;
    const FtpReply stat = c.Command("STAT");
    ASSERT_EQ(stat.code, 213) << stat.raw;
    // The moved count is read from the reply's text, and sscanf returning 1 means that the number
    // was found.
    ASSERT_EQ(std::sscanf(stat.text.c_str(), "Transfer in progress: %lld bytes moved.", &moved), 1) << stat.raw;
    same = moved > 0 && moved == previous ? same + 1 : 0;
  }
  EXPECT_EQ(same, 5);
  EXPECT_EQ(c.Command("ABOR").raw, "426 Data connection closed abnormally.\r\n");
  EXPECT_EQ(c.Read().code, 226);
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

// The client connects its data connection but never starts TLS on it.
TEST_F(Tls, ControlIsServedWhileTheDataHandshakeIsAwaited) {
  root.Write("f.txt", "never sent");
  FtpClient c;
  OpenProtected(c);
  const int fd = c.Passive();
  EXPECT_EQ(c.Command("RETR f.txt").code, 150);
  // The server is waiting for the client's first handshake bytes at this point. NOOP must be
  // answered all the same, and ABOR must end that wait just as it ends a running transfer.
  EXPECT_EQ(c.Command("NOOP").code, 200);
  EXPECT_EQ(c.Command("ABOR").code, 426);
  EXPECT_EQ(c.Read().code, 226);
  ::close(fd);
  EXPECT_EQ(c.Command("NOOP").code, 200);
}

TEST_F(Tls, StoppingTheServerEndsProtectedSessions) {
  root.WriteSparse("big.bin", 256ll << 20);
  FtpClient c;
  OpenProtected(c);
  Session session(c.TlsSession());
  auto data = OpenData(c, "RETR big.bin", session.get());
  ASSERT_TRUE(data->Ok());
  // Nobody reads the download, so the session may be stuck sending. The count is checked at once,
  // without waiting for an event, so SetActive(false) must return only when the sessions are gone.
  server.SetActive(false);
  EXPECT_EQ(server.SessionCount(), 0u);
}

}  // namespace
