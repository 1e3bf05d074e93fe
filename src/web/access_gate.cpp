/*
 * Works out what a web client may see and change from the server's password need and the proof the
 * client brings: a login cookie or, over HTTPS, Basic credentials. LogIn opens the session whose
 * cookie PasswordGiven accepts on later requests. Wrong passwords on either way end in Failed,
 * which feeds the same LoginGuard that Banned asks. RightsOf and LogIn do not check for a ban
 * themselves, so that is up to the caller.
 */
#include "web/access_gate.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace web {

bool AccessGate::AddressAllowed(const std::string& address) {
  if (!server_.Access || server_.Access->AddressAllowed(address)) return true;
  server_.Events->AddressRefused(address);
  return false;
}

bool AccessGate::Banned(const std::string& address) {
  // Bans keep out password guessers; without a password there is nothing to guess.
  return server_.PasswordNeed() != ftp::TPasswordNeed::Never && server_.LoginGuard.Banned(address);
}

void AccessGate::Failed(const std::string& address) {
  // Only this connection's thread waits, as an FTP session's does.
  std::this_thread::sleep_for(std::chrono::milliseconds(server_.FailedLoginDelay));
  if (server_.LoginGuard.Failed(address)) server_.Events->AddressBanned(address);
}

bool AccessGate::PasswordGiven(MHD_Connection* connection, const std::string& address) {
  const char* cookie = MHD_lookup_connection_value(connection, MHD_COOKIE_KIND, kLoginCookie);
  if (cookie && logins_.Valid(cookie)) return true;
  // Basic sends the password in clear: taken only inside TLS.
  if (!https_) return false;
  char* password = nullptr;
  char* user = MHD_basic_auth_get_username_password(connection, &password);
  // A missing or empty password is no attempt: it earns no rights, but costs neither the delay nor
  // a count towards a ban.
  const bool asked = password && *password;
  const bool right = asked && server_.Access->PasswordRight(password);
  std::free(user);
  std::free(password);
  if (asked && !right) Failed(address);
  return right;
}

Rights AccessGate::RightsOf(MHD_Connection* connection, const std::string& address) {
  const ftp::TPasswordNeed need = server_.PasswordNeed();
  if (need == ftp::TPasswordNeed::Never) return {true, true, binding::PasswordState::NotAsked};
  const bool given = PasswordGiven(connection, address);
  // Without the password, ForChanges gives see but not change; a need that asks for it throughout
  // gives neither.
  return {given || need == ftp::TPasswordNeed::ForChanges, given,
          given ? binding::PasswordState::Given : binding::PasswordState::NotGiven};
}

std::optional<std::string> AccessGate::LogIn(const std::string& address, const std::string& password) {
  if (!password.empty() && server_.Access && server_.Access->PasswordRight(password)) {
    std::string cookie = std::string(kLoginCookie) + "=" + logins_.Open() + "; Path=/; HttpOnly; SameSite=Strict";
    return https_ ? cookie + "; Secure" : cookie;
  }
  Failed(address);
  return std::nullopt;
}

}  // namespace web
