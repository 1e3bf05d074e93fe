// The access password, the allowed addresses and the ban of addresses with
// too many failed logins, over real sockets.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "ftp/session.h"
#include "support/server_fixture.h"

namespace {

// Runs a server on loopback sockets under a scripted access policy and checks which logins get
// 230, 530 or 421, and when an address is banned. The fixture and the server share one policy
// object, whose settings are atomic so that a test can change them while the server runs. SetUp
// hands that object over and wraps the login event, so a login that reaches the event records
// whether it may change files. LogIn starts the server on first use, which leaves a test room to
// adjust settings first.
class FakeAccess : public ftp::TAccessControl {
 public:
  std::atomic<ftp::TPasswordNeed> need{ftp::TPasswordNeed::ForLogin};
  std::atomic<bool> local_only{false};

  bool AddressAllowed(const std::string& address) override { return !local_only || address == "127.0.0.1"; }
  ftp::TPasswordNeed PasswordNeed() override { return need; }
  bool PasswordRight(const std::string& password) override { return password == "s3cret"; }
};

class Access : public ServerTest {
 protected:
  void SetUp() override {
    // Goes first: the wrapper below copies accounts.logIn as it stands at that moment, so the
    // accepting handler has to be there already.
    AcceptAllLogins();
    server.Access = access;
    server.FailedLoginDelay = 0;
    server.LoginGuard.MaxFailures = 3;
    // Whether a session that logs in may change files.
    accounts.logIn = [this, accept = accounts.logIn](ftp::TFTPServerThread& s, const std::string& user,
                                                     const std::string& password) {
      events.Add(std::string("may change:") + (s.MayChangeFiles() ? "yes" : "no"));
      // `accept` is the copy taken before the assignment. Calling accounts.logIn here instead
      // would run this lambda again without end.
      return accept(s, user, password);
    };
  }
  // A new session from `from` that sends USER user and PASS password.
  FtpReply LogIn(FtpClient& c, const std::string& user, const std::string& password,
                 const char* from = "127.0.0.1") {
    if (!server.Active()) server.SetActive(true);
    c.Connect(Port(), "127.0.0.1", from);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this method
    // has to return a reply.
    EXPECT_EQ(c.Read().code, 220);
    EXPECT_EQ(c.Command("USER " + user).code, 331);
    return c.Command("PASS " + password);
  }

  std::shared_ptr<FakeAccess> access = std::make_shared<FakeAccess>();
};

TEST_F(Access, EverythingAcceptsOnlyTheRightPasswordUnderAnyName) {
  for (const char* user : {"anonymous", "bob"}) {
    FtpClient right, wrong;
    EXPECT_EQ(LogIn(right, user, "s3cret").code, 230) << user;
    EXPECT_EQ(LogIn(wrong, user, "wrong@").raw, "530 Not logged in.\r\n") << user;
    EXPECT_EQ(wrong.Command("LIST").code, 530);
  }
  EXPECT_EQ(events.Count("may change:yes"), 2u);
  // A refused password does not reach the wrapped login event, so it leaves no "no" behind.
  EXPECT_EQ(events.Count("may change:no"), 0u);
}

TEST_F(Access, ChangesLetsEveryoneInButOnlyThePasswordChanges) {
  access->need = ftp::TPasswordNeed::ForChanges;
  struct Case {
    const char* user;
    const char* password;
    bool may_change;
  } cases[] = {{"anonymous", "s3cret", true}, {"bob", "s3cret", true}, {"anonymous", "me@example.org", false},
               {"bob", "", false},            {"bob", "guess", false}};
  for (const Case& c : cases) {
    FtpClient client;
    EXPECT_EQ(LogIn(client, c.user, c.password).code, 230) << c.user << " " << c.password;
  }
  EXPECT_EQ(events.Count("may change:yes"), 2u);
  EXPECT_EQ(events.Count("may change:no"), 3u);
}

TEST_F(Access, OnlyGuessesCountTowardsABan) {
  access->need = ftp::TPasswordNeed::ForChanges;
  // Clients that bring no password of their own are no guessers.
  for (int i = 0; i < 5; ++i) {
    FtpClient c;
    EXPECT_EQ(LogIn(c, "anonymous", "lftp@").code, 230);
    FtpClient empty;
    EXPECT_EQ(LogIn(empty, "bob", "").code, 230);
  }
  EXPECT_EQ(events.Count("banned:127.0.0.1"), 0u);
  for (int i = 0; i < 3; ++i) {
    FtpClient c;
    EXPECT_EQ(LogIn(c, "bob", "guess").code, 230);  // read-only, but a guess
  }
  EXPECT_EQ(events.Count("banned:127.0.0.1"), 1u);
}

TEST_F(Access, TooManyFailuresBanTheAddressOnly) {
  FtpClient guesser;
  EXPECT_EQ(LogIn(guesser, "bob", "a").code, 530);
  // The user name outlasts a failed PASS, so each further PASS is a new try: a, b and c make three
  // failures in one session.
  EXPECT_EQ(guesser.Command("PASS b").code, 530);
  EXPECT_EQ(guesser.Command("PASS c").code, 530);  // the third failure bans
  EXPECT_TRUE(events.WaitFor("banned:127.0.0.1"));
  // The session that guessed gets no further try, even with the password.
  EXPECT_EQ(guesser.Command("PASS s3cret").code, 421);
  EXPECT_TRUE(guesser.ClosedBy());

  FtpClient again;
  again.Connect(Port());
  // The refusal arrives in place of the 220 greeting, which is why LogIn can't be used here.
  const FtpReply refused = again.Read();
  EXPECT_EQ(refused.code, 421);
  EXPECT_NE(refused.text.find("failed logins"), std::string::npos);
  EXPECT_TRUE(again.ClosedBy());

  FtpClient other;
  EXPECT_EQ(LogIn(other, "bob", "s3cret", "127.0.0.2").code, 230);
  EXPECT_EQ(events.Count("banned:127.0.0.1"), 1u);

  // With the password no longer asked for, the ban keeps nobody out.
  access->need = ftp::TPasswordNeed::Never;
  FtpClient later;
  EXPECT_EQ(LogIn(later, "bob", "anything").code, 230);
}

TEST_F(Access, AFailedLoginWaitsWithoutHoldingUpOthers) {
  server.FailedLoginDelay = 3000;
  FtpClient guesser;
  server.SetActive(true);
  guesser.Connect(Port());
  guesser.Read();
  guesser.Command("USER bob");
  // Send does not wait for the reply; Command would sit out the delay of 3000 before the other
  // client could start.
  guesser.Send("PASS wrong");
  // While the guesser waits for its answer, another client is served whole.
  FtpClient other;
  EXPECT_EQ(LogIn(other, "bob", "s3cret", "127.0.0.2").code, 230);
  EXPECT_TRUE(guesser.Silent(0));
  // The limit of 5000 leaves room for the delay of 3000.
  EXPECT_EQ(guesser.Read(5000).code, 530);
}

TEST_F(Access, AddressOutsideTheAllowedGets421BeforeAnythingElse) {
  access->local_only = true;
  server.SetActive(true);
  FtpClient outside;
  outside.Connect(Port(), "127.0.0.1", "127.0.0.3");
  const FtpReply reply = outside.Read();
  EXPECT_EQ(reply.raw, "421 Connections from your address are not allowed.\r\n");
  EXPECT_TRUE(outside.ClosedBy());
  EXPECT_TRUE(events.WaitFor("refused:127.0.0.3"));
  FtpClient inside;
  EXPECT_EQ(LogIn(inside, "bob", "s3cret").code, 230);
}

TEST_F(Access, NeverAskedMeansTodaysLogins) {
  access->need = ftp::TPasswordNeed::Never;
  // Five wrong passwords would pass the limit of 3 if they were still counted.
  for (int i = 0; i < 5; ++i) {
    FtpClient c;
    EXPECT_EQ(LogIn(c, "bob", "wrong").raw, "230 User logged in, proceed.\r\n");
  }
  EXPECT_EQ(events.Count("may change:yes"), 5u);
  EXPECT_EQ(events.Count("banned:127.0.0.1"), 0u);
}

}  // namespace
