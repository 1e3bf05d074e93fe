#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    const ssize_t put = ::write(fd, data.data(), data.size());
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

// Writes data to the new file fd with mode and puts it on disk; 0 or the error.
int FillNewFile(int fd, std::string_view data, unsigned mode) {
  if (int error = WriteAll(fd, data)) return error;
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode) {
  // A name of its own for each save, so that two saves at once never share one.
  std::string temporary = path + ".XXXXXX";
  UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.Valid()) CannotSave(path, errno);
  int error = FillNewFile(file.Get(), data, mode);
  file.Reset();
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    CannotSave(path, error);
  }
  // The rename itself reaches the disk with its folder.
  const UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) ::fsync(folder.Get());
}

void RemoveAbandonedSaves(const std::string& path) {
  namespace fs = std::filesystem;
  constexpr auto kLongerThanAnySave = std::chrono::minutes(10);
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".";
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    // mkostemp's six letters and digits after the name.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    if (!std::all_of(name.begin() + prefix.size(), name.end(), [](unsigned char c) { return std::isalnum(c); }))
      continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored) &&
        fs::file_time_type::clock::now() - entry.last_write_time(ignored) > kLongerThanAnySave)
      fs::remove(entry.path(), ignored);
  }
}

bool ReplaceFileContent(const std::string& path, std::string_view data, unsigned mode) {
  try {
    WriteFileAtomic(path, data, mode);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace platform
