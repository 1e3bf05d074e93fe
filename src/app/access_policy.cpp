#include "app/access_policy.h"

#include "ftp/socket.h"
#include "settings/password_hash.h"

namespace app {

bool AccessPolicy::AddressAllowed(const std::string& address) {
  return !Access().LocalOnly || ftp::IsLocalNetworkAddress(address);
}

ftp::TPasswordNeed AccessPolicy::PasswordNeed() {
  // Without a stored hash no password is right: "changes" then leaves every
  // share read-only and "everything" lets nobody in, rather than opening up.
  switch (Access().PasswordFor) {
    case settings::PasswordUse::Nothing: return ftp::TPasswordNeed::Never;
    case settings::PasswordUse::Changes: return ftp::TPasswordNeed::ForChanges;
    case settings::PasswordUse::Everything: return ftp::TPasswordNeed::ForLogin;
  }
  return ftp::TPasswordNeed::Never;
}

bool AccessPolicy::PasswordRight(const std::string& password) {
  return settings::PasswordMatches(Access().PasswordHash, password);
}

}  // namespace app
