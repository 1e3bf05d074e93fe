#pragma once
// Who may connect and what the optional password unlocks. Kept in the
// [Access] section of the text settings file:
//
//   [Access]
//   PasswordFor=nothing      ; nothing | changes | everything
//   PasswordHash=            ; Argon2id hash string ("$argon2id$..."), never the password
//   AllowFrom=anywhere       ; anywhere | local (loopback, private, link-local, unique-local)
//   MaxFailedLogins=5        ; failed logins from one address within 10 minutes before a ban (0: no ban)
//   BanMinutes=10            ; how long a banned address is refused
#include <string>

namespace platform {
class IniFile;
}

namespace settings {

enum class PasswordUse { Nothing, Changes, Everything };

struct AccessSettings {
  PasswordUse PasswordFor = PasswordUse::Nothing;
  std::string PasswordHash;  // empty: no password set
  bool LocalOnly = false;    // AllowFrom=local
  int MaxFailedLogins = 5;
  int BanMinutes = 10;
};

AccessSettings ReadAccessSection(const platform::IniFile& file);
std::string AccessSection(const AccessSettings& access);

}  // namespace settings
