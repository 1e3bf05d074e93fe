/*
 * Finds the running program through the /proc/self/exe link and cuts file names out of path text
 * without touching the disk.
 */
#include "platform/executable_path.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // A completely filled buffer may hold a shortened path, so it counts as a failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  // An empty path gives npos + 1 == 0 and so an empty folder.
  return path.substr(0, path.rfind('/') + 1);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  std::size_t name_start = path.rfind('/') + 1;  // npos + 1 == 0
  std::size_t dot = path.rfind('.');
  // A leading dot names a hidden file; it starts no extension.
  if (dot == std::string_view::npos || dot <= name_start) dot = path.size();
  std::string result(path.substr(0, dot));
  result += extension;
  return result;
}

}  // namespace platform
