#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/unique_fd.h"

namespace platform {

namespace {

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, std::string_view data, unsigned mode) {
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  bool stored;
  {
    const UniqueFd file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
    // A temporary left over from an earlier run keeps its own mode otherwise.
    if (!file.Valid() || ::fchmod(file.Get(), mode) != 0) return false;
    stored = WriteAll(file.Get(), data) && ::fsync(file.Get()) == 0;
  }
  if (stored && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

}  // namespace platform
