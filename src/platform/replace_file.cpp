#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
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

// The program's own temporary files beside a saved file: the prefix keeps
// every name that someone else may give a file out of their pattern.
constexpr char kSavePrefix[] = ".ambrel-save-";

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link finally names, so that a save updates the file
// the link leads to instead of replacing the link; path itself when it is no
// link (in a loop of links, the one where the kernel would give up).
std::string LinkTarget(std::string path) {
  constexpr int kMaxLinks = 40;  // the kernel's own limit
  for (int i = 0; i < kMaxLinks; ++i) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return path;
    target.resize(static_cast<std::size_t>(length));
    path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
  }
  return path;
}

// The mode the existing file has, else mode for a new one.
unsigned ModeToKeep(const std::string& path, unsigned mode) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode;
}

// Writes data to the new file fd with mode and puts it on disk; 0 or the error.
int FillNewFile(int fd, std::string_view data, unsigned mode) {
  if (int error = WriteAll(fd, data)) return error;
  if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) return errno;
  return 0;
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view data, unsigned mode) {
  const std::string target = LinkTarget(path);
  // A name of its own for each save, so that two saves at once never share one.
  std::string temporary = FolderOf(target) + "/" + kSavePrefix + NameOf(target) + ".XXXXXX";
  UniqueFd file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.Valid()) CannotSave(path, errno);
  int error = FillNewFile(file.Get(), data, ModeToKeep(target, mode));
  file.Reset();
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    CannotSave(path, error);
  }
  // The rename itself reaches the disk with its folder.
  const UniqueFd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid()) ::fsync(folder.Get());
}

void RemoveAbandonedSaves(const std::string& path) {
  namespace fs = std::filesystem;
  constexpr auto kLongerThanAnySave = std::chrono::minutes(10);
  const fs::path target(LinkTarget(path));
  const std::string prefix = kSavePrefix + target.filename().string() + ".";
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

bool RestrictToOwner(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  return (st.st_mode & 077) == 0 || ::chmod(path.c_str(), st.st_mode & 07700) == 0;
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
