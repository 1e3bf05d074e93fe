#pragma once
// The settings that have no place in the fixed 331-byte record live in a
// small INI file beside it: the executable's name with ".ini". Each concern
// has a section of its own; a missing file, section or key, or a value that
// does not check out, gives that setting's default.
#include <optional>
#include <string>

#include "settings/access_settings.h"
#include "settings/guarded_config.h"
#include "settings/limit_settings.h"
#include "settings/network_settings.h"
#include "settings/tls_settings.h"
#include "settings/web_settings.h"

namespace settings {

struct TextSettings {
  NetworkSettings Network;  // [Network]
  TlsSettings Tls;          // [TLS]
  // [Discovery] Announce: the running server is announced on the local
  // network by DNS-SD; "0", "false", "no" or "off" turn that off.
  bool Announce = true;
  LimitSettings Limits;     // [Limits]
  AccessSettings Access;    // [Access]
  // [Listing] ShowHiddenFiles: plain listings show dot files too. Unset
  // when the file does not say; the settings record's flag then holds.
  std::optional<bool> ShowHiddenFiles;
  WebSettings Web;          // [Web]
};

using GuardedTextSettings = Guarded<TextSettings>;

// The text settings file: the executable's name with the extension ".ini",
// in the settings folder (platform/data_locations.h).
std::string TextSettingsFileName();

TextSettings ReadTextSettings(const std::string& fileName);
// Saves the program's values into the file, keeping comments and the
// sections and keys it does not know where they are, for its owner alone
// (it may hold the password hash); false when it could not be stored (the
// old one stays).
bool WriteTextSettings(const TextSettings& settings, const std::string& fileName);

}  // namespace settings
