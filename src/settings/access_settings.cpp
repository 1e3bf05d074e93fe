/*
 * Translates the [Access] section to and from an AccessSettings record. Reading never reports an
 * error: a missing or malformed value gives way to a default. Writing produces the whole section
 * as text, with the key names that the reader looks up, so a key renamed on one side must be
 * renamed on the other.
 */
#include "settings/access_settings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/ini_reader.h"

namespace settings {

namespace {

constexpr char kAccess[] = "Access";
// Shared by the reader and the writer, so both use the same spelling; a new PasswordUse needs a
// row here and a larger array size.
constexpr std::array<std::pair<PasswordUse, const char*>, 3> kPasswordUses{
    {{PasswordUse::Nothing, "nothing"}, {PasswordUse::Changes, "changes"}, {PasswordUse::Everything, "everything"}}};

PasswordUse ReadPasswordUse(const platform::IniFile& file) {
  const std::string value = file.ReadString(kAccess, "PasswordFor", "");
  for (const auto& [use, name] : kPasswordUses)
    if (platform::EqualsNoAsciiCase(value, name)) return use;
  return PasswordUse::Nothing;
}

const char* PasswordUseName(PasswordUse use) {
  for (const auto& [known, name] : kPasswordUses)
    if (known == use) return name;
  return "nothing";
}

// A whole number from 0 up, or fallback.
int ReadCount(const platform::IniFile& file, const char* key, int fallback) {
  const std::string text = file.ReadString(kAccess, key, "");
  int value = 0;
  // from_chars stops at the first character that is no digit, so "5x" leaves end short of the
  // text's end and gives the fallback, as does a number too large for int.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) return fallback;
  return value;
}

}  // namespace

// A written 0 is kept, not replaced by the default. The cap on BanMinutes is 16777216, which is
// 1006632960 seconds and fits a 32-bit int.
AccessSettings ReadAccessSection(const platform::IniFile& file) {
  const AccessSettings defaults;
  AccessSettings access;
  access.PasswordFor = ReadPasswordUse(file);
  // Only a hash string in the form libsodium writes; anything else (a
  // password typed in by hand, say) is no password at all.
  const std::string hash = file.ReadString(kAccess, "PasswordHash", "");
  if (hash.starts_with("$argon2id$")) access.PasswordHash = hash;
  // Any value but "local", in whatever case, leaves LocalOnly false.
  access.LocalOnly = platform::EqualsNoAsciiCase(file.ReadString(kAccess, "AllowFrom", ""), "local");
  access.MaxFailedLogins = ReadCount(file, "MaxFailedLogins", defaults.MaxFailedLogins);
  // Minutes stay below what seconds in an int can hold.
  access.BanMinutes = std::min(ReadCount(file, "BanMinutes", defaults.BanMinutes), 1 << 24);
  return access;
}

std::string AccessSection(const AccessSettings& access) {
  return std::string("[") + kAccess + "]\n" + "PasswordFor=" + PasswordUseName(access.PasswordFor) + "\n" +
         "PasswordHash=" + access.PasswordHash + "\n" + "AllowFrom=" + (access.LocalOnly ? "local" : "anywhere") +
         "\n" + "MaxFailedLogins=" + std::to_string(access.MaxFailedLogins) + "\n" +
         "BanMinutes=" + std::to_string(access.BanMinutes) + "\n";
}

}  // namespace settings
