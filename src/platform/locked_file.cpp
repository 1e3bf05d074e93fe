#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/unique_fd.h"

namespace platform {

namespace {

[[noreturn]] void CannotSave(const std::string& path, int error) {
  throw std::runtime_error("Cannot save " + path + ": " + std::strerror(error));
}

// 0 when every byte is written, else the error.
int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return put < 0 ? errno : EIO;
    data.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes data to the new file fd and puts it on disk with the old file's
// permissions (0644 for a new file); 0 or the error.
int FillNewFile(int fd, const std::string& path, std::string_view data) {
  struct stat old {};
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
  if (int error = WriteAll(fd, data)) return error;
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

std::optional<std::string> ReadFileShared(const std::string& path, std::size_t max_bytes,
                                          IfMissing if_missing) {
  int flags = O_RDONLY | O_CLOEXEC | (if_missing == IfMissing::CreateEmpty ? O_CREAT : 0);
  const UniqueFd file(::open(path.c_str(), flags, 0666));
  if (!file.Valid()) return std::nullopt;
  std::string content(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    ssize_t got = ::read(file.Get(), content.data() + filled, max_bytes - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  content.resize(filled);
  return content;
}

void WriteFileAtomic(const std::string& path, std::string_view data) {
  std::string temp = path + ".XXXXXX";
  UniqueFd file(::mkostemp(temp.data(), O_CLOEXEC));
  if (!file.Valid()) CannotSave(path, errno);
  int error = FillNewFile(file.Get(), path, data);
  file.Reset();
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    CannotSave(path, error);
  }
  // The rename itself reaches the disk with its folder.
  const UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) ::fsync(folder.Get());
}

}  // namespace platform
