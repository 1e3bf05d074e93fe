// Session state and login: USER, PASS, ACCT, REIN and the 530 gate.
#include <gtest/gtest.h>

#include "ftp/session.h"
#include "support/server_fixture.h"

namespace {

class Login : public ServerTest {};

TEST_F(Login, PassBeforeUser) {
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("PASS x").raw, "503 Login with USER first.\r\n");
}

// Anonymous login is not switched on here, so "anonymous" is a name like any other and goes to the
// accounts hook. PASS without an argument is passed on as an empty password, not refused as a
// syntax error.
TEST_F(Login, AnyNameAndPasswordTakesTheNamedPath) {
  AcceptAllLogins();
  std::string seen_user, seen_password;
  accounts.logIn = [&](ftp::TFTPServerThread& s, const std::string& u, const std::string& p) {
    seen_user = u;
    seen_password = p;
    s.WorkingDir = "/";
    return true;
  };
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("USER anonymous").raw, "331 User name okay, need password.\r\n");
  EXPECT_EQ(c.Command("PASS").raw, "230 User logged in, proceed.\r\n");
  EXPECT_EQ(seen_user, "anonymous");
  EXPECT_EQ(seen_password, "");
}

// Both "ftp" and "anonymous", in any mix of case, take this path, and no accounts hook is set for
// it. The refused password has no @ sign, the accepted one is an e-mail address.
TEST_F(Login, AnonymousPathWhenAllowed) {
  server.AllowAnonymousLogin = true;
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("USER Anonymous").raw, "331 Anonymous login OK, send e-mail as password.\r\n");
  EXPECT_EQ(c.Command("PASS nopass").raw, "530 Not logged in.\r\n");
  // The password has the same form as the accepted one below, so only the missing USER can explain
  // the 503.
  EXPECT_EQ(c.Command("PASS a@b.c").code, 503);  // a failed anonymous login needs USER again
  EXPECT_EQ(c.Command("USER ftp").code, 331);
  EXPECT_EQ(c.Command("PASS me@example.org").raw, "230 Anonymous user logged in, proceed.\r\n");
}

// Unlike the anonymous path, a refused password leaves the name in place, so a second PASS is
// tried at once. The count of two shows that both reached the hook.
TEST_F(Login, RefusedNamedLoginMayRetryWithoutUser) {
  int calls = 0;
  accounts.logIn = [&](ftp::TFTPServerThread&, const std::string&, const std::string& p) {
    ++calls;
    return p == "right";
  };
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("USER bob").code, 331);
  EXPECT_EQ(c.Command("PASS wrong").raw, "530 Not logged in.\r\n");
  EXPECT_EQ(c.Command("PASS right").code, 230);
  EXPECT_EQ(calls, 2);
}

// With no logIn hook set, a login is refused, not let through.
TEST_F(Login, NoAccountsRefuse) {
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("USER bob").code, 331);
  EXPECT_EQ(c.Command("PASS x").raw, "530 Not logged in.\r\n");
}

TEST_F(Login, UserWithoutNameNeedsAccount) {
  FtpClient c;
  Open(c);
  EXPECT_EQ(c.Command("USER").raw, "332 Need account for login.\r\n");
}

TEST_F(Login, AccountsDecideByNameAndPassword) {
  accounts.logIn = [](ftp::TFTPServerThread&, const std::string& u, const std::string& p) {
    return u == "bob" && p == "pw";
  };
  FtpClient c;
  Open(c);
  c.Command("USER bob");
  EXPECT_EQ(c.Command("PASS nope").code, 530);
  EXPECT_EQ(c.Command("PASS pw").code, 230);
}

// The hooks are set so that a command slipping past the login check would flip raised. The 530
// must come before arguments are looked at or the file system is called, and REIN is held back
// like the rest.
TEST_F(Login, GatedCommandsAnswer530AndRaiseNothing) {
  bool raised = false;
  server.FileSystem = &files;
  files.changeDirectory = [&](const std::string& path) {
    raised = true;
    return path;
  };
  files.listDirectory = [&](ftp::TFTPServerThread&, const std::string&, ftp::TListingScope) {
    raised = true;
    return ftp::TResult<ftp::TFTPListItems>(ftp::TFTPListItems{});
  };
  FtpClient c;
  Open(c);
  for (const char* line : {"PWD", "LIST", "CWD /x", "PASV", "REIN", "SYST", "SIZE x"})
    EXPECT_EQ(c.Command(line).raw, "530 Not logged in.\r\n") << line;
  EXPECT_FALSE(raised);
}

TEST_F(Login, ReinitializeNeedsLoginAgain) {
  AcceptAllLogins();
  FtpClient c;
  Open(c);
  // REIN itself needs a login, so it is refused first and accepted only after one. The login that
  // follows it runs on the same connection.
  EXPECT_EQ(c.Command("REIN").code, 530);
  c.Login();
  EXPECT_EQ(c.Command("REIN").raw, "220 Service ready for new user.\r\n");
  EXPECT_EQ(c.Command("PWD").code, 530);
  c.Login();
}

// USER alone changes nothing until a password follows: the session stays logged in, and the hook
// has run just once, for the first login.
TEST_F(Login, UserWhileLoggedInKeepsLogin) {
  int after = 0;
  accounts.logIn = [&](ftp::TFTPServerThread& s, const std::string&, const std::string&) {
    s.WorkingDir = "/";
    ++after;
    return true;
  };
  FtpClient c;
  Open(c);
  c.Login();
  EXPECT_EQ(c.Command("USER alice").code, 331);
  EXPECT_NE(c.Command("PWD").code, 530);
  EXPECT_EQ(after, 1);
}

// An exception from the hook closes the connection instead of counting as a refused password. Send
// is used because no reply is awaited.
TEST_F(Login, LoginErrorEndsTheSession) {
  accounts.logIn = [](ftp::TFTPServerThread&, const std::string&, const std::string&) -> bool {
    throw std::runtime_error("store unavailable");
  };
  FtpClient c;
  Open(c);
  c.Command("USER bob");
  c.Send("PASS x");
  EXPECT_TRUE(c.ClosedBy());
}

}  // namespace
