#include "binding/local_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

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

std::unique_ptr<ftp::TStream> OpenForDownload(const std::string& path, const std::string& shown) {
  platform::UniqueFd fd = Lock(platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), LOCK_SH);
  if (!fd.Valid()) throw std::runtime_error("Cannot open file " + shown);
  return std::make_unique<ftp::TFileStream>(std::move(fd), shown);
}

std::unique_ptr<ftp::TStream> OpenForUpload(const std::string& path, const std::string& shown, UploadMode mode) {
  // Never O_TRUNC: a file that another transfer holds must stay untouched.
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (mode == UploadMode::CreateNew ? O_EXCL : 0);
  platform::UniqueFd opened(::open(path.c_str(), flags, 0644));
  if (!opened.Valid() && errno == EEXIST && mode == UploadMode::CreateNew) throw ftp::NameClash(shown);
  platform::UniqueFd fd = Lock(std::move(opened), LOCK_EX);
  if (!fd.Valid()) throw std::runtime_error("Cannot create file " + shown);
  auto stream = std::make_unique<ftp::TFileStream>(std::move(fd), shown);
  if (mode == UploadMode::Replace) stream->SetSize(0);
  return stream;
}

int64_t LocalFileSize(const std::string& path) {
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return -1;
  struct stat st {};
  const bool ok = ::fstat(fd.Get(), &st) == 0 && !S_ISDIR(st.st_mode);
  return ok ? static_cast<int64_t>(st.st_size) : -1;
}

}  // namespace binding
