#include "platform/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/desktop_exec.h"
#include "platform/locked_file.h"

namespace platform {

namespace {

constexpr std::string_view kExecKey = "Exec=";
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The base-directory rules ignore a relative XDG_CONFIG_HOME.
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.config";
}

// Makes every missing folder of path, for the user alone as the base-directory
// rules ask.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::string AutostartEntryPath() {
  std::string config = ConfigHome();
  return config.empty() ? config : config + "/autostart/AmbrelFTPserver.desktop";
}

bool WriteAutostartEntry(const std::string& executable_path) {
  std::string entry = AutostartEntryPath();
  if (entry.empty() || !MakeFolders(entry.substr(0, entry.rfind('/')))) return false;
  std::string content =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Ambrel FTP Server\n"
      "Exec=" + ExecValueForPath(executable_path) + "\n";
  try {
    WriteFileAtomic(entry, content);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

void RemoveAutostartEntry() {
  std::string entry = AutostartEntryPath();
  if (!entry.empty()) unlink(entry.c_str());
}

std::optional<std::string> ReadAutostartEntry() {
  std::string entry = AutostartEntryPath();
  if (entry.empty()) return std::nullopt;
  std::optional<std::string> content = ReadFileShared(entry, kMaxEntryBytes);
  if (!content) return std::nullopt;
  std::string_view rest = *content;
  while (!rest.empty()) {
    std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (line.substr(0, kExecKey.size()) != kExecKey) continue;
    std::string path = PathFromExecValue(line.substr(kExecKey.size()));
    if (path.empty()) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

}  // namespace platform
