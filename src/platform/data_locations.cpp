#include "platform/data_locations.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/executable_path.h"
#include "platform/xdg_folders.h"

namespace platform {

namespace {

constexpr char kFolderName[] = "/ambrel-ftp-server/";
// cmake/install.cmake puts the executable into <prefix>/lib/ambrel-ftp-server/
// and the data into <prefix>/share/ambrel-ftp-server/.
constexpr char kInstalledDataFromExecutable[] = "../../share/ambrel-ftp-server/";
// and the help into <prefix>/share/doc/ambrel-ftp-server/.
constexpr char kInstalledHelpFromExecutable[] = "../../share/doc/ambrel-ftp-server/";
constexpr char kHelpFile[] = "AmbrelFTPserver.html";

bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

// The shares file, the settings file or the text settings file is there,
// or the user may write there.
bool KeepsFilesBeside(const std::string& executable_path, const std::string& folder) {
  return Exists(folder + "anonymous.shr") || Exists(ReplaceExtension(executable_path, ".cfg")) ||
         Exists(ReplaceExtension(executable_path, ".ini")) ||
         faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string DataFolder(const std::string& folder) {
  if (Exists(folder + "lang")) return folder;
  const std::string installed =
      std::filesystem::path(folder + kInstalledDataFromExecutable).lexically_normal().string();
  return Exists(installed + "lang") ? installed : folder;
}

// Beside the executable (a build) or installed; where there is none, the
// place beside the executable is named.
std::string HelpFile(const std::string& folder) {
  const std::string installed =
      std::filesystem::path(folder + kInstalledHelpFromExecutable + kHelpFile).lexically_normal().string();
  return !Exists(folder + kHelpFile) && Exists(installed) ? installed : folder + kHelpFile;
}

}  // namespace

DataLocations ChooseDataLocations(const std::string& executable_path) {
  const std::string folder = executable_path.substr(0, executable_path.rfind('/') + 1);
  DataLocations locations{folder, folder, DataFolder(folder), HelpFile(folder)};
  if (KeepsFilesBeside(executable_path, folder)) return locations;
  const std::string config = ConfigHome(), state = StateHome();
  if (config.empty() || state.empty()) return locations;
  const std::string settings = config + kFolderName, log = state + kFolderName;
  if (!MakeFolders(settings) || !MakeFolders(log)) return locations;
  locations.settingsFolder = settings;
  locations.logFolder = log;
  return locations;
}

const DataLocations& Locations() {
  static const DataLocations locations = ChooseDataLocations(ExecutablePath());
  return locations;
}

std::string SettingsFile(const std::string& name) { return Locations().settingsFolder + name; }

std::string ExecutableNameWith(const std::string& extension) {
  const std::string path = ExecutablePath();
  return ReplaceExtension(path.substr(path.rfind('/') + 1), extension);
}

}  // namespace platform
