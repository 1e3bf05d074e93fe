#pragma once
// FTPServerConfig: every option of the program in one fixed 331-byte record,
// stored byte for byte in the settings file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/utf8.h"

namespace settings {

// Flags: 0 off, any other value on. Texts end with a zero byte inside their
// field; a field without one is taken whole.
struct FTPServerConfig {
  uint8_t LoadAtWindowsStartup = 0;  // the autostart entry is present
  uint8_t RunSharedAtStartup = 0;    // shown only: the server always starts
  uint8_t ShowConnectBaloon = 0;     // a balloon for each new login
  uint8_t DeleteNotExistsShare = 0;  // the root listing drops shares whose folder is gone
  uint8_t LoggingToFile = 0;         // a log line for each command line
  char LogFile[260] = {};
  char Language[64] = {};            // display name of the interface language
  uint8_t StartupBaloon = 0;         // the first-start balloon is still to be shown
  uint8_t ShowHiddenFiles = 0;       // listings include dot files
};

// Stored and copied byte for byte.
static_assert(std::is_trivially_copyable_v<FTPServerConfig>);
static_assert(sizeof(FTPServerConfig) == 331);
static_assert(offsetof(FTPServerConfig, LogFile) == 5);
static_assert(offsetof(FTPServerConfig, Language) == 265);
static_assert(offsetof(FTPServerConfig, StartupBaloon) == 329);

// The text of a field, never looking past it.
template <std::size_t N>
std::string FieldText(const char (&field)[N]) {
  return std::string(field, std::find(field, field + N, '\0'));
}

// Puts text into a field, cut so that its zero byte fits.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  std::string fitted = platform::CutToBytes(text, N - 1);
  std::memset(field, 0, N);
  std::memcpy(field, fitted.data(), fitted.size());
}

// The settings file: the executable's name with the extension ".cfg", in
// the settings folder (platform/data_locations.h).
std::string ConfigFileName();
// The default log file: the executable's name with the extension ".log", in
// the log folder.
std::string DefaultLogFile();

// Fills the record from the file; a missing, unreadable or short file gives
// the defaults (and false). Bytes after the record are ignored.
bool ReadConfig(FTPServerConfig& config, const std::string& fileName);
// Replaces the file with the record as one unit. Throws std::runtime_error
// when it cannot be saved; the old file stays.
void WriteConfig(const FTPServerConfig& config, const std::string& fileName);
// Fills every field with its default. The language is Russian on a Russian
// locale and English on any other (a missing file falls back to the built-in
// texts). The autostart entry that LoadAtWindowsStartup promises is written
// by the desktop program, never here: a headless server has no session.
void DefaultConfig(FTPServerConfig& config);

}  // namespace settings
