#include "binding/local_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "binding/share_folder.h"
#include "platform/unique_fd.h"

namespace binding {

namespace {

// Opens the file, below its share's folder, only when it is a regular file.
// O_NONBLOCK keeps the open of a FIFO or a device from waiting for a peer
// that never comes; it is cleared again so that reads and writes of the file
// behave as usual.
platform::UniqueFd OpenRegular(const MappedPath& file, int flags) {
  platform::UniqueFd fd = OpenInShare(file, flags | O_NONBLOCK, 0644);
  if (!fd.Valid()) return fd;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK) != 0) return {};
  return fd;
}

// The descriptor, locked as asked, or none (closed) when the lock is held
// elsewhere.
platform::UniqueFd Lock(platform::UniqueFd fd, int operation) {
  if (!fd.Valid() || ::flock(fd.Get(), operation | LOCK_NB) != 0) return {};
  return fd;
}

}  // namespace

std::unique_ptr<ftp::TStream> OpenForDownload(const MappedPath& file, const std::string& shown) {
  platform::UniqueFd fd = Lock(OpenRegular(file, O_RDONLY), LOCK_SH);
  if (!fd.Valid()) throw std::runtime_error("Cannot open file " + shown);
  return std::make_unique<ftp::TFileStream>(std::move(fd), shown);
}

std::unique_ptr<ftp::TStream> OpenForUpload(const MappedPath& file, const std::string& shown, UploadMode mode) {
  // Never O_TRUNC: a file that another transfer holds must stay untouched.
  // A name with a line break is written to only when it exists already.
  const bool may_create = !NameHoldsLineBreak(file.InShare);
  const int flags = O_RDWR | (may_create ? O_CREAT : 0) | (mode == UploadMode::CreateNew ? O_EXCL : 0);
  platform::UniqueFd opened = OpenRegular(file, flags);
  if (!opened.Valid() && errno == EEXIST && mode == UploadMode::CreateNew) throw NameTaken(shown);
  if (!opened.Valid() && errno == ENOENT && !may_create) throw std::runtime_error(kLineBreakInName);
  platform::UniqueFd fd = Lock(std::move(opened), LOCK_EX);
  if (!fd.Valid()) throw std::runtime_error("Cannot create file " + shown);
  return std::make_unique<ftp::TFileStream>(std::move(fd), shown);
}

int64_t LocalFileSize(const MappedPath& file) {
  const platform::UniqueFd fd = OpenRegular(file, O_RDONLY);
  struct stat st {};
  return fd.Valid() && ::fstat(fd.Get(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

void SetLocalModifiedTime(const MappedPath& file, const std::string& shown, std::time_t modified) {
  const platform::UniqueFd fd = OpenRegular(file, O_RDONLY);
  const timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
  if (!fd.Valid() || ::futimens(fd.Get(), times) != 0) throw std::runtime_error("Cannot set the time of " + shown);
}

}  // namespace binding
