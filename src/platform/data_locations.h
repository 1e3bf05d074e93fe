#pragma once
// Where the program keeps its files. Beside the executable, as always, when
// its shares or settings file is already there or the user may write to its
// folder (the build folder, an install under the home folder). Otherwise (a
// system install) in the user's XDG folders: shares, settings and the
// certificate in $XDG_CONFIG_HOME/ambrel-ftp-server/, the log in
// $XDG_STATE_HOME/ambrel-ftp-server/. The language files and the help come
// with the program: beside the executable, or in the installed data folder
// (the help in the installed documentation folder, where Debian wants it).
#include <string>

namespace platform {

// Each folder ends with "/".
struct DataLocations {
  std::string settingsFolder;  // shares file, settings files, certificate
  std::string logFolder;       // the default log file
  std::string dataFolder;      // "lang/" with the language files
  std::string helpFile;        // the help page (an HTML file)
};

// The folders for the executable at executable_path, by the rule above.
// Missing XDG folders are made (for the user alone); where they cannot be
// made, the files stay beside the executable.
DataLocations ChooseDataLocations(const std::string& executable_path);

// The folders of this process, chosen once.
const DataLocations& Locations();

// A file of the program kept in the settings folder, such as "anonymous.shr".
std::string SettingsFile(const std::string& name);
// The executable's name with extension (".cfg", ".log"), as the settings
// and log files are named.
std::string ExecutableNameWith(const std::string& extension);

}  // namespace platform
