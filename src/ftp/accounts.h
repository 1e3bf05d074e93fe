#pragma once
// TAccounts: who may log in under a name (USER, then PASS). Anonymous logins
// (AllowAnonymousLogin) are the engine's own, and the access password
// (TAccessControl) is checked before.
#include <string>

namespace ftp {

class TFTPServerThread;

class TAccounts {
 public:
  virtual ~TAccounts() = default;
  // Whether `user` may in with `password` (session thread, several at
  // once). It may set the session's LoginUser and WorkingDir as the session
  // is to show them. An error it raises ends the session.
  virtual bool LogIn(TFTPServerThread& session, const std::string& user, const std::string& password) = 0;
};

// The accounts of an engine that has none attached: every named login is refused.
TAccounts& NoAccounts();

}  // namespace ftp
