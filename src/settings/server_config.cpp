/*
 * Loads, saves and fills the fixed settings record as raw bytes, with no parsing in between, so
 * the struct's layout is the file format. Reading ends either in a copy of the stored bytes or in
 * DefaultConfig, never in a mix of both.
 */
#include "settings/server_config.h"

#include "platform/data_locations.h"
#include "platform/executable_path.h"
#include "platform/locale_language.h"
#include "platform/locked_file.h"
#include "platform/replace_file.h"

namespace settings {

std::string ConfigFileName() { return platform::SettingsFile(platform::ExecutableNameWith(".cfg")); }

std::string DefaultLogFile() { return platform::Locations().logFolder + platform::ExecutableNameWith(".log"); }

bool ReadConfig(FTPServerConfig& config, const std::string& fileName) {
  std::optional<std::string> content = platform::ReadFileShared(fileName, sizeof config);
  if (!content || content->size() < sizeof config) {
    DefaultConfig(config);
    return false;
  }
  // Flags and texts arrive unchecked; a text may lack its zero byte, which is why fields are read
  // through FieldText.
  std::memcpy(&config, content->data(), sizeof config);
  return true;
}

void WriteConfig(const FTPServerConfig& config, const std::string& fileName) {
  platform::WriteFileAtomic(fileName, std::string_view(reinterpret_cast<const char*>(&config), sizeof config),
                            platform::kOwnerOnly);
}

void DefaultConfig(FTPServerConfig& config) {
  config.LoadAtWindowsStartup = 1;
  config.RunSharedAtStartup = 1;
  config.ShowConnectBaloon = 0;
  config.DeleteNotExistsShare = 0;
  config.LoggingToFile = 1;
  // Cut to 259 bytes at most, leaving one of the 260 for the zero byte.
  SetFieldText(config.LogFile, DefaultLogFile());
  SetFieldText(config.Language, platform::LocaleIsRussian() ? "Русский" : "English");
  config.StartupBaloon = 1;
  config.ShowHiddenFiles = 0;
}

}  // namespace settings
