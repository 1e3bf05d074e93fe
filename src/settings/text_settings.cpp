/*
 * Converts between the INI file and TextSettings, one reader and one text builder per section.
 * ReadTextSettings lets each value fall back by itself, so one bad entry costs only that setting.
 * WriteTextSettings joins the sections and merges them into the file's present text. Reader and
 * builder of a section must agree on key names and on how "not set" is spelled, or a saved value
 * will not come back.
 */
#include "settings/text_settings.h"

#include <charconv>
#include <limits>

#include "platform/ascii_case.h"
#include "platform/data_locations.h"
#include "platform/replace_file.h"
#include "platform/ini_reader.h"
#include "platform/ini_update.h"

namespace settings {

namespace {

// Used for both reading and writing; renaming one makes the values in existing files fall back to
// their defaults.
constexpr char kNetwork[] = "Network";
constexpr char kDiscovery[] = "Discovery";
constexpr char kLimits[] = "Limits";
constexpr char kListing[] = "Listing";
constexpr char kWeb[] = "Web";

NetworkSettings ReadNetwork(const platform::IniFile& file) {
  NetworkSettings network;
  const NetworkSettings defaults;
  // An empty "Port=", as NetworkSection writes it for an unsettled port, fails the check and so
  // comes back as 0. The explicit reset keeps the result independent of what the check left in the
  // field.
  if (!CheckPort(file.ReadString(kNetwork, "Port", ""), network.Port).empty()) network.Port = defaults.Port;
  CheckPassiveRange(file.ReadString(kNetwork, "PassivePorts", ""), network.PassivePortFirst,
                    network.PassivePortLast);  // on error the range stays "any"
  const std::string external = file.ReadString(kNetwork, "ExternalAddress", "");
  if (CheckExternalAddress(external).empty()) network.ExternalAddress = external;
  return network;
}

std::string NetworkSection(const NetworkSettings& network) {
  std::string text = std::string("[") + kNetwork + "]\n";
  // Empty until the first start settles the port.
  text += "Port=" + (network.Port != 0 ? std::to_string(network.Port) : std::string()) + "\n";
  text += "PassivePorts=" + FormatPassiveRange(network.PassivePortFirst, network.PassivePortLast) + "\n";
  text += "ExternalAddress=" + network.ExternalAddress + "\n";
  return text;
}

// Anything but the four off words counts as on, so "No" gives false while "2" or "maybe" gives
// true. An empty value is not a choice and takes the fallback.
bool ReadSwitch(const platform::IniFile& file, const char* section, const char* key, bool fallback) {
  const std::string value = file.ReadString(section, key, "");
  if (value.empty()) return fallback;
  for (const char* off : {"0", "false", "no", "off"})
    if (platform::EqualsNoAsciiCase(value, off)) return false;
  return true;
}

std::string DiscoverySection(const TextSettings& settings) {
  return std::string("[") + kDiscovery + "]\nAnnounce=" + (settings.Announce ? "1" : "0") + "\n";
}

// A whole number from 0 to max, or fallback.
template <typename Number>
Number ReadNumber(const platform::IniFile& file, const char* key, Number fallback,
                  Number max = std::numeric_limits<Number>::max()) {
  const std::string text = file.ReadString(kLimits, key, "");
  Number value{};
  // from_chars skips no blanks, takes no plus sign and stops at the first character that is not a
  // digit. "600s" therefore ends before the text does and gives the fallback, as does a number too
  // large for the type. A negative number can parse for a signed type, hence the test against 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return fallback;
  return value;
}

LimitSettings ReadLimits(const platform::IniFile& file) {
  const LimitSettings defaults;
  // Seconds stay below what milliseconds in an int can hold.
  constexpr int kMaxSeconds = std::numeric_limits<int>::max() / 1000;
  LimitSettings limits;
  // With a 32-bit int the limit is 2147483647 / 1000 = 2147483 seconds. A file value of 2147484 is
  // not cut down to the limit but replaced by the default.
  limits.IdleTimeout = ReadNumber(file, "IdleTimeout", defaults.IdleTimeout, kMaxSeconds);
  limits.DataStallTimeout = ReadNumber(file, "DataStallTimeout", defaults.DataStallTimeout, kMaxSeconds);
  limits.MaxConnectionsPerAddress = ReadNumber(file, "MaxConnectionsPerAddress", defaults.MaxConnectionsPerAddress);
  limits.LogMaxSize = ReadNumber(file, "LogMaxSize", defaults.LogMaxSize);
  return limits;
}

std::string LimitsSection(const LimitSettings& limits) {
  return std::string("[") + kLimits + "]\n" + "IdleTimeout=" + std::to_string(limits.IdleTimeout) + "\n" +
         "DataStallTimeout=" + std::to_string(limits.DataStallTimeout) + "\n" +
         "MaxConnectionsPerAddress=" + std::to_string(limits.MaxConnectionsPerAddress) + "\n" +
         "LogMaxSize=" + std::to_string(limits.LogMaxSize) + "\n";
}

WebSettings ReadWeb(const platform::IniFile& file) {
  WebSettings web;
  // The fallbacks here and for Https are the struct's own initial values, so those defaults are
  // set in one place.
  web.Enabled = ReadSwitch(file, kWeb, "Enabled", web.Enabled);
  if (!CheckPort(file.ReadString(kWeb, "Port", ""), web.Port).empty()) web.Port = 0;
  web.Https = ReadSwitch(file, kWeb, "Https", web.Https);
  return web;
}

std::string WebSection(const WebSettings& web) {
  return std::string("[") + kWeb + "]\nEnabled=" + (web.Enabled ? "1" : "0") +
         "\nPort=" + (web.Port != 0 ? std::to_string(web.Port) : std::string()) +
         "\nHttps=" + (web.Https ? "1" : "0") + "\n";
}

std::optional<bool> ReadShowHidden(const platform::IniFile& file) {
  // Tells "not said" from "said no" before ReadSwitch would merge them; the fallback passed below
  // is thus never used.
  if (file.ReadString(kListing, "ShowHiddenFiles", "").empty()) return std::nullopt;
  return ReadSwitch(file, kListing, "ShowHiddenFiles", false);
}

std::string ListingSection(const TextSettings& settings) {
  // An unset option writes no section at all, since a written 0 or 1 would from then on override
  // the settings record's flag. The blank line before the section is part of this text, so leaving
  // it out leaves no gap.
  if (!settings.ShowHiddenFiles) return {};
  return std::string("\n[") + kListing + "]\nShowHiddenFiles=" + (*settings.ShowHiddenFiles ? "1" : "0") + "\n";
}

}  // namespace

std::string TextSettingsFileName() { return platform::SettingsFile(platform::ExecutableNameWith(".ini")); }

TextSettings ReadTextSettings(const std::string& fileName) {
  const platform::IniFile file(fileName);
  TextSettings settings;
  settings.Network = ReadNetwork(file);
  settings.Announce = ReadSwitch(file, kDiscovery, "Announce", true);
  settings.Tls = ReadTlsSection(file);
  settings.Limits = ReadLimits(file);
  settings.Access = ReadAccessSection(file);
  settings.ShowHiddenFiles = ReadShowHidden(file);
  settings.Web = ReadWeb(file);
  return settings;
}

// The file is read again at the moment of saving, so the merge works on its present text and not
// on what was loaded earlier. When there is a password hash, access is narrowed before the new
// text is stored; if that fails, nothing is written.
bool WriteTextSettings(const TextSettings& settings, const std::string& fileName) {
  const std::string written = NetworkSection(settings.Network) + "\n" + TlsSection(settings.Tls) + "\n" +
                              DiscoverySection(settings) + "\n" + LimitsSection(settings.Limits) +
                              ListingSection(settings) + "\n" + AccessSection(settings.Access) + "\n" +
                              WebSection(settings.Web);
  // The password hash is for the owner's eyes alone, whatever mode the file had.
  if (!settings.Access.PasswordHash.empty() && !platform::RestrictToOwner(fileName)) return false;
  // What a person wrote into the file beside the program's values stays.
  return platform::ReplaceFileContent(fileName, platform::UpdateIniText(platform::ReadIniText(fileName), written),
                                      platform::kOwnerOnly);
}

}  // namespace settings
