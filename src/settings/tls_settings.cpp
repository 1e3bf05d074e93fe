/*
 * Reads the TLS options out of the parsed INI file and builds the same section's text for saving.
 * It touches no file itself; the caller passes the file in and stores the text.
 */
#include "settings/tls_settings.h"

#include "platform/data_locations.h"
#include "platform/ini_reader.h"

namespace settings {

namespace {

constexpr char kTls[] = "TLS";

bool ReadFlag(const platform::IniFile& file, const char* key, bool fallback) {
  // The fallback is handed over as text, so a missing key goes through the same comparison. Only
  // "1" means on; "true" or "yes" reads as off.
  const std::string value = file.ReadString(kTls, key, fallback ? "1" : "0");
  return value == "1";
}

std::string Flag(const char* key, bool on) { return std::string(key) + "=" + (on ? "1" : "0") + "\n"; }

}  // namespace

std::string OwnCertificateFile() { return platform::SettingsFile(platform::ExecutableNameWith(".crt")); }
std::string OwnKeyFile() { return platform::SettingsFile(platform::ExecutableNameWith(".key")); }

TlsSettings ReadTlsSection(const platform::IniFile& file) {
  const TlsSettings defaults;
  TlsSettings tls;
  tls.Enabled = ReadFlag(file, "Enabled", defaults.Enabled);
  tls.RequireEncryption = ReadFlag(file, "RequireEncryption", defaults.RequireEncryption);
  tls.RequireSessionReuse = ReadFlag(file, "RequireSessionReuse", defaults.RequireSessionReuse);
  // Empty paths are kept as they are: with both empty, OwnCertificate() holds and the program's
  // own pair is meant.
  tls.CertificateFile = file.ReadString(kTls, "CertificateFile", "");
  tls.KeyFile = file.ReadString(kTls, "KeyFile", "");
  return tls;
}

// Keys must match those in ReadTlsSection, and Flag writes just the "1" or "0" that ReadFlag
// understands.
std::string TlsSection(const TlsSettings& tls) {
  return std::string("[") + kTls + "]\n" + Flag("Enabled", tls.Enabled) +
         Flag("RequireEncryption", tls.RequireEncryption) + Flag("RequireSessionReuse", tls.RequireSessionReuse) +
         "CertificateFile=" + tls.CertificateFile + "\nKeyFile=" + tls.KeyFile + "\n";
}

}  // namespace settings
