#pragma once
// Who may connect, and what the optional access password unlocks. The
// program answers these questions (it knows the settings and how the
// password is kept); the engine asks them and enforces the answers.
#include <string>

namespace ftp {

enum class TPasswordNeed {
  Never,       // every login is accepted, as without access control
  ForChanges,  // every login is accepted; only one with the password may change files
  ForLogin,    // a login without the password is refused
};

class TAccessControl {
 public:
  virtual ~TAccessControl() = default;
  // Asked on the listener thread before the greeting; false closes the
  // connection with 421.
  virtual bool AddressAllowed(const std::string& address) = 0;
  // Asked on session threads, at each PASS.
  virtual TPasswordNeed PasswordNeed() = 0;
  virtual bool PasswordRight(const std::string& password) = 0;
};

}  // namespace ftp
