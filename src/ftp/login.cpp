// USER, PASS, REIN and the login gate that nearly every command passes first.
#include <algorithm>
#include <chrono>
#include <thread>

#include "ftp/commands.h"
#include "ftp/reply_codes.h"
#include "ftp/server.h"
#include "ftp/session.h"
#include "platform/ascii_case.h"

namespace ftp {

namespace {

bool IsAnonymousAccount(const TFTPServer& server, const std::string& user) {
  return std::ranges::any_of(server.AnonymousAccounts,
                             [&](const std::string& a) { return platform::EqualsNoAsciiCase(a, user); });
}

void PassAnonymous(TCommand& cmd, TFTPServerThread& s) {
  const std::string& p = cmd.UnparsedParams;
  bool good = !p.empty() && (!s.Server().AnonymousPassStrictCheck || p.find_first_of("@.") != std::string::npos);
  if (good) {
    s.LoggedIn = true;
    s.LoginPassword = p;
    cmd.Reply.SetReply(kLoggedIn, text::kAnonymousLoggedIn);
  } else {
    s.LoginKind = TLoginKind::None;
    s.LoggedIn = false;
    s.LoginPassword.clear();
    cmd.Reply.SetReply(kNotLoggedIn, text::kNotLoggedIn);
  }
}

void PassNamed(TCommand& cmd, TFTPServerThread& s) {
  const std::string user = s.LoginUser;  // the accounts may change LoginUser
  const bool accepted = s.Server().Accounts->LogIn(s, user, cmd.UnparsedParams);
  s.LoggedIn = accepted;
  s.LoginPassword = accepted ? cmd.UnparsedParams : std::string();
  if (accepted)
    cmd.Reply.SetReply(kLoggedIn, text::kUserLoggedIn);
  else
    cmd.Reply.SetReply(kNotLoggedIn, text::kNotLoggedIn);
}

// Under ForChanges, a client that brings no password of its own logs in as
// before: an empty one, or the e-mail address that anonymous logins send.
// Neither is a failed guess, so neither waits nor counts towards a ban.
bool GaveNoPassword(const TFTPServerThread& s, const std::string& password) {
  return password.empty() || (IsAnonymousAccount(s.Server(), s.LoginUser) && password.find('@') != std::string::npos);
}

void LoginFailed(TFTPServerThread& s) {
  TFTPServer& server = s.Server();
  // Only this session's thread waits; it holds nothing the others need.
  std::this_thread::sleep_for(std::chrono::milliseconds(server.FailedLoginDelay));
  const std::string& address = s.Connection().Peer().address;
  if (server.LoginGuard.Failed(address)) server.Events->AddressBanned(address);
}

// The access password's part of a PASS: whether the login goes on (false:
// the reply is made).
bool PasswordAccepted(TCommand& cmd, TFTPServerThread& s, TPasswordNeed need) {
  TFTPServer& server = s.Server();
  s.PasswordGiven = false;
  if (need == TPasswordNeed::Never) return true;
  if (server.LoginGuard.Banned(s.Connection().Peer().address)) {
    cmd.Reply.SetReply(kServiceNotAvailable, text::kAddressBanned);
    cmd.SendReply();
    s.Connection().Close();
    return false;
  }
  const std::string& password = cmd.UnparsedParams;
  s.PasswordGiven = !password.empty() && server.Access->PasswordRight(password);
  if (s.PasswordGiven || (need == TPasswordNeed::ForChanges && GaveNoPassword(s, password))) return true;
  LoginFailed(s);
  if (need == TPasswordNeed::ForChanges) return true;  // logs in, but may change nothing
  s.LoggedIn = false;  // USER may be left out before the next PASS, as after any refused login
  cmd.Reply.SetReply(kNotLoggedIn, text::kNotLoggedIn);
  return false;
}

}  // namespace

TAccounts& NoAccounts() {
  class TNoAccounts final : public TAccounts {
   public:
    bool LogIn(TFTPServerThread&, const std::string&, const std::string&) override { return false; }
  };
  static TNoAccounts none;
  return none;
}

bool RequireLogin(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (!s.LoggedIn) {
    cmd.Reply.SetReply(kNotLoggedIn, text::kNotLoggedIn);
    return false;
  }
  return true;
}

void CommandUSER(TCommand& cmd) {
  if (RefusedForPlainLogin(cmd)) return;
  TFTPServerThread& s = cmd.Session();
  const std::string& p = cmd.UnparsedParams;
  if (s.Server().AllowAnonymousLogin && IsAnonymousAccount(s.Server(), p)) {
    s.LoginKind = TLoginKind::Anonymous;
    s.LoginUser = p;
    cmd.Reply.SetReply(kNeedPassword, text::kAnonymousNeedPassword);
    return;
  }
  s.LoginKind = TLoginKind::Named;
  if (p.empty()) {
    cmd.Reply.SetReply(kNeedAccount, text::kNeedAccount);
    return;
  }
  s.LoginUser = p;
  cmd.Reply.SetReply(kNeedPassword, text::kUserNeedPassword);
}

void CommandPASS(TCommand& cmd) {
  TFTPServerThread& s = cmd.Session();
  if (s.LoginKind == TLoginKind::None) {
    cmd.Reply.SetReply(kBadSequence, text::kLoginWithUserFirst);
    return;
  }
  const TPasswordNeed need = s.Server().PasswordNeed();
  if (!PasswordAccepted(cmd, s, need)) return;
  switch (s.LoginKind) {
    case TLoginKind::None:
      break;
    case TLoginKind::Anonymous:
      PassAnonymous(cmd, s);
      break;
    case TLoginKind::Named:
      PassNamed(cmd, s);
      break;
  }
  // The access password is kept nowhere.
  if (need != TPasswordNeed::Never) s.LoginPassword.clear();
}

void CommandREIN(TCommand& cmd) {
  cmd.Session().Reinitialize();
  cmd.Reply.SetReply(kServiceReady, text::kServiceReadyForNewUser);
}

}  // namespace ftp
