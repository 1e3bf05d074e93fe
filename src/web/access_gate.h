#pragma once
// Who may see and change what on the web side, by the same rules as FTP:
// AllowFrom, the [Access] password (given on the login page, which leaves a
// cookie, or by HTTP Basic over HTTPS), and the engine's login guard, where
// failed web logins count towards the same ban as failed FTP ones.
#include <microhttpd.h>

#include <atomic>
#include <optional>
#include <string>

#include "binding/connections.h"
#include "ftp/server.h"
#include "web/login_sessions.h"

namespace web {

struct Rights {
  bool see = false;     // pages and downloads
  bool change = false;  // uploads and new folders (the share must allow them too)
  binding::PasswordState password = binding::PasswordState::NotAsked;
};

class AccessGate {
 public:
  explicit AccessGate(ftp::TFTPServer& server) : server_(server) {}

  void SetHttps(bool https) { https_ = https; }
  bool Https() const { return https_; }
  // AllowFrom, asked as a connection arrives; a refusal is reported as FTP's is.
  bool AddressAllowed(const std::string& address);
  // Too many failed logins from address (only while a password is asked for).
  bool Banned(const std::string& address);
  Rights RightsOf(MHD_Connection* connection, const std::string& address);
  // The login form's password: the cookie to set, or nothing (a failure,
  // counted towards a ban, after the engine's delay).
  std::optional<std::string> LogIn(const std::string& address, const std::string& password);

 private:
  bool PasswordGiven(MHD_Connection* connection, const std::string& address);
  void Failed(const std::string& address);

  ftp::TFTPServer& server_;
  std::atomic<bool> https_{false};
  LoginSessions logins_;
};

// The cookie's name.
inline constexpr char kLoginCookie[] = "ambrel_login";

}  // namespace web
