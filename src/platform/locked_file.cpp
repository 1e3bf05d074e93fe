#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace platform {

namespace {

bool Lock(int fd, int operation) {
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadFileShared(const std::string& path, std::size_t max_bytes,
                                          IfMissing if_missing) {
  int flags = O_RDONLY | O_CLOEXEC | (if_missing == IfMissing::CreateEmpty ? O_CREAT : 0);
  const UniqueFd file(open(path.c_str(), flags, 0666));
  if (file.Get() < 0 || !Lock(file.Get(), LOCK_SH)) return std::nullopt;
  std::string content(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    ssize_t got = read(file.Get(), content.data() + filled, max_bytes - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  return content;
}

bool WriteFileExclusive(const std::string& path, std::string_view data) {
  // Truncate only once the lock is held, so a reader never sees the file
  // emptied before the new content arrives.
  const UniqueFd file(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (file.Get() < 0 || !Lock(file.Get(), LOCK_EX)) return false;
  if (ftruncate(file.Get(), 0) != 0) return true;
  while (!data.empty()) {
    ssize_t put = write(file.Get(), data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace platform
