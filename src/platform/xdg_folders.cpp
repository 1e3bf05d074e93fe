/*
 * Finds the user's base folders from the environment, falling back to a path below HOME, and
 * creates a folder path one level at a time from the top.
 */
#include "platform/xdg_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// The base-directory rules ignore a relative value.
std::string BaseFolder(const char* variable, const char* below_home) {
  const char* xdg = std::getenv(variable);
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + below_home;
}

}  // namespace

std::string ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::string StateHome() { return BaseFolder("XDG_STATE_HOME", "/.local/state"); }

bool MakeFolders(const std::string& path) {
  // Starting at 1 skips the root's slash. "/a/b" makes "/a", then "/a/b" when no slash is left and
  // substr takes the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos || slash + 1 == path.size()) return true;
  }
}

}  // namespace platform
