/*
 * Reads a password, hashes it and writes the hash into the text settings file, then messages a
 * running copy and tells the person what now holds. The order matters: the file is written before
 * the message goes out, because the running copy reads the hash from there.
 */
#include "app/set_password.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/startup.h"
#include "platform/secret_input.h"
#include "settings/password_hash.h"
#include "settings/text_settings.h"

namespace app {

namespace {

// The new password, or nothing when it was not given the same way twice.
std::optional<std::string> NewPassword() {
  std::optional<std::string> first = platform::ReadSecretLine("New password (empty: none): ");
  if (!first) return std::string();  // no input at all: an empty password
  // Piped input gives the password in a single line, so there is no second one to compare.
  if (!platform::InputIsTerminal()) return first;
  const std::optional<std::string> again = platform::ReadSecretLine("The same password again: ");
  // Input that ends at the second question gives no value, which differs from first and so counts
  // as a mismatch.
  if (again != first) return std::nullopt;
  return first;
}

void SayWhatHolds(const settings::AccessSettings& access) {
  if (access.PasswordHash.empty()) {
    std::fprintf(stderr, "The password was removed.\n");
    if (access.PasswordFor != settings::PasswordUse::Nothing)
      std::fprintf(stderr, "PasswordFor still asks for one: until a new password is set, nobody can give it.\n");
  } else {
    std::fprintf(stderr, "The password was set (only its hash is stored).\n");
    if (access.PasswordFor == settings::PasswordUse::Nothing)
      std::fprintf(stderr, "It is asked for once [Access] PasswordFor is \"changes\" or \"everything\".\n");
  }
}

}  // namespace

int SetPasswordFromInput() {
  try {
    const std::optional<std::string> password = NewPassword();
    if (!password) {
      std::fprintf(stderr, "The two passwords differ; nothing was changed.\n");
      return 1;
    }
    // An empty password keeps an empty hash, the mark SayWhatHolds reads as removed.
    const std::string hash = password->empty() ? std::string() : settings::HashPassword(*password);
    const std::string file = settings::TextSettingsFileName();
    // The whole file is read first so that writing it back keeps the other settings.
    settings::TextSettings text = settings::ReadTextSettings(file);
    text.Access.PasswordHash = hash;
    if (!settings::WriteTextSettings(text, file)) {
      std::fprintf(stderr, "Cannot save %s\n", file.c_str());
      return 1;
    }
    // A running copy reads the new hash at once and keeps it when it saves.
    platform::SendInstanceMessage(kInstanceSocketName, WM_RELOADACCESS);
    SayWhatHolds(text.Access);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

}  // namespace app
