/*
 * Writes, deletes and reads back one small desktop entry. The three operations take its name from
 * AutostartEntryPath, whose empty result makes writing fail, removal do nothing and reading return
 * nothing. The executable path goes through ExecValueForPath on writing and PathFromExecValue on
 * reading.
 */
#include "platform/autostart.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "platform/desktop_exec.h"
#include "platform/locked_file.h"
#include "platform/replace_file.h"
#include "platform/xdg_folders.h"

namespace platform {

namespace {

constexpr std::string_view kExecKey = "Exec=";
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

}  // namespace

std::string AutostartEntryPath() {
  std::string config = ConfigHome();
  return config.empty() ? config : config + "/autostart/AmbrelFTPserver.desktop";
}

bool WriteAutostartEntry(const std::string& executable_path) {
  std::string entry = AutostartEntryPath();
  // The name is cut before its last slash, as the folder must exist before the file is written.
  if (entry.empty() || !MakeFolders(entry.substr(0, entry.rfind('/')))) return false;
  std::string content =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Ambrel FTP Server\n"
      "Exec=" + ExecValueForPath(executable_path) + "\n";
  return ReplaceFileContent(entry, content);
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
    // The extra byte is the newline. A last line "Exec=/a" without one has 7 bytes left, so min
    // removes 7, not 8.
    rest.remove_prefix(std::min(rest.size(), line.size() + 1));
    if (line.substr(0, kExecKey.size()) != kExecKey) continue;
    std::string path = PathFromExecValue(line.substr(kExecKey.size()));
    // The first Exec line decides; later ones are not tried.
    if (path.empty()) return std::nullopt;
    return path;
  }
  return std::nullopt;
}

}  // namespace platform
