#include "binding/local_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "binding/share_folder.h"
#include "ftp/errors.h"
#include "platform/unique_fd.h"

namespace binding {

namespace {

bool IsFolder(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode);
}

// The descriptor, locked as asked, or none (closed) when it is a folder or
// the lock is held elsewhere.
platform::UniqueFd Lock(platform::UniqueFd fd, int operation) {
  if (!fd.Valid() || IsFolder(fd.Get()) || ::flock(fd.Get(), operation | LOCK_NB) != 0) return {};
  return fd;
}

}  // namespace

std::unique_ptr<ftp::TStream> OpenForDownload(const MappedPath& file) {
  platform::UniqueFd fd = Lock(OpenInShare(file, O_RDONLY), LOCK_SH);
  if (!fd.Valid()) throw std::runtime_error("Cannot open file " + file.LocalPath);
  return std::make_unique<ftp::TFileStream>(std::move(fd), file.LocalPath);
}

std::unique_ptr<ftp::TStream> OpenForUpload(const MappedPath& file, UploadMode mode) {
  // Never O_TRUNC: a file that another transfer holds must stay untouched.
  const int flags = O_RDWR | O_CREAT | (mode == UploadMode::CreateNew ? O_EXCL : 0);
  platform::UniqueFd opened = OpenInShare(file, flags, 0644);
  if (!opened.Valid() && errno == EEXIST && mode == UploadMode::CreateNew) throw ftp::NameClash(file.LocalPath);
  platform::UniqueFd fd = Lock(std::move(opened), LOCK_EX);
  if (!fd.Valid()) throw std::runtime_error("Cannot create file " + file.LocalPath);
  return std::make_unique<ftp::TFileStream>(std::move(fd), file.LocalPath);
}

int64_t LocalFileSize(const MappedPath& file) {
  // O_PATH opens nothing for reading, so a pipe cannot block here.
  const platform::UniqueFd fd = OpenInShare(file, O_PATH);
  if (!fd.Valid()) return -1;
  struct stat st {};
  const bool ok = ::fstat(fd.Get(), &st) == 0 && !S_ISDIR(st.st_mode);
  return ok ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace binding
