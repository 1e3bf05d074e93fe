#include "settings/text_settings.h"

#include <charconv>
#include <limits>

#include "platform/executable_path.h"
#include "platform/ini_reader.h"

namespace settings {

namespace {

// The value as a number from 0 to max, or fallback.
template <typename Number>
Number ReadNumber(const platform::IniFile& file, const char* section, const char* key, Number fallback,
                  Number max = std::numeric_limits<Number>::max()) {
  const std::string text = file.ReadString(section, key, "");
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return fallback;
  return value;
}

}  // namespace

std::string TextSettingsFileName() { return platform::ReplaceExtension(platform::ExecutablePath(), ".ini"); }

TextSettings ReadTextSettings(const std::string& fileName) {
  const platform::IniFile file(fileName);
  const TextSettings defaults;
  // Seconds are kept below what milliseconds in an int can hold.
  constexpr int kMaxSeconds = std::numeric_limits<int>::max() / 1000;
  TextSettings s;
  s.IdleTimeout = ReadNumber(file, "Limits", "IdleTimeout", defaults.IdleTimeout, kMaxSeconds);
  s.DataStallTimeout = ReadNumber(file, "Limits", "DataStallTimeout", defaults.DataStallTimeout, kMaxSeconds);
  s.MaxConnectionsPerAddress =
      ReadNumber(file, "Limits", "MaxConnectionsPerAddress", defaults.MaxConnectionsPerAddress);
  s.LogMaxSize = ReadNumber(file, "Log", "MaxSize", defaults.LogMaxSize);
  return s;
}

}  // namespace settings
